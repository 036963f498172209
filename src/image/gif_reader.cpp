#include "image/gif_reader.h"

#include <algorithm>
#include <cstring>

#include "control/fatal_error.h"
#include "image/gif_rows.h"
#include "image/image_item.h"
#include "image/image_store.h"
#include "memory/memory.h"
#include "platform/dos.h"

namespace vistrel {

uint8_t lscreen[7];
uint8_t idesc[9];

namespace {

ImageItem* gif_item = nullptr;
uint16_t screen_width = 0, screen_height = 0;
GifRows rows;

// The image's code bytes, taken out of their sub-blocks into one run, so that every code is
// one unaligned load wherever the sub-blocks' edges fall. `bits` of them are there; `pos` is the
// next code's first bit. Kept in a local of the decoding loop, so that it can live in registers.
struct CodeReader {
  uint32_t pos = 0;
  uint32_t bits = 0;
};
constexpr uint32_t CODE_BYTES = 16384;
constexpr uint32_t CODE_LOAD = 8;  // each code is read as this many bytes from its first one
uint8_t code_bytes[CODE_BYTES + CODE_LOAD];
uint32_t block_left = 0;  // bytes left in the current sub-block
bool data_ended = false;  // the image's block terminator has been read

// LZW state.
int code_size = 0;
uint16_t code_mask = 0, clear_code = 0, end_code = 0, first_free = 0, next_free = 0;
int table_min_code_size = -1;  // the table below was last set up for this size
// What the decoding loop reads of a code, together: where its string stands in `strings` (or
// -1), its length, and the code one step up its chain.
struct Entry {
  int32_t where;
  uint16_t length;
  uint16_t prefix;
};
Entry table[GIF_MAX_CODES];
uint8_t suffix[GIF_MAX_CODES];  // each code's last byte

// Decoded pixels go into the band first, in the order they arrive. A new code's string is the
// previous string and one more byte, and that is exactly what stands in the band where the
// previous string was written: so each code remembers that place, and its string is later
// copied from there in whole words instead of being walked up its chain a byte at a time.
// The roots have their one byte in a fixed part in front of the band. When the band is full its
// pixels go to the picture and only its last part is kept.
constexpr uint32_t ROOTS = 2048;  // the most roots a code size of 11 bits gives
constexpr uint32_t BAND_SIZE = 1u << 18;
constexpr uint32_t BAND_KEEP = 1u << 16;
constexpr uint32_t COPY_WORD = 16;  // a copy may write this many bytes past its string
uint8_t strings[ROOTS + BAND_SIZE + GIF_MAX_CODES + 1 + COPY_WORD];
uint32_t band_shown = ROOTS;  // the band's bytes before this are already in the picture
// A code's `where` is -1 when its string is not in `strings` (it has left the band, or a
// damaged stream made it unlike its chain): such a string is built from the chain, as the
// table says.

[[noreturn]] void Fail(int code) {
  if (gif_item->ems) Free_EMS(gif_item->ems);
  gif_item->ems = 0;
  Fatal_Error(code, gif_item->name);
}

// The file is read through the work buffer behind the palette, so that the many small reads of
// a GIF (block sizes, sub-blocks of any length) do not each go to DOS.
constexpr uint16_t GIF_READ_BUFFER = 32768;
uint8_t* in_buffer = nullptr;
uint32_t in_pos = 0, in_end = 0;

void Refill() {
  const int got = platform::DosRead(gif_item->handle, in_buffer, GIF_READ_BUFFER);
  if (got <= 0) Fail(ERR_GIF_EOF);
  in_pos = 0;
  in_end = uint32_t(got);
}

inline uint8_t ReadByte() {
  if (in_pos == in_end) Refill();
  return in_buffer[in_pos++];
}

void Read(uint8_t* dest, uint32_t n) {
  while (n > 0) {
    if (in_pos == in_end) Refill();
    const uint32_t m = std::min(n, in_end - in_pos);
    std::memcpy(dest, in_buffer + in_pos, m);
    in_pos += m;
    dest += m;
    n -= m;
  }
}

void Skip(uint32_t n) {
  const uint32_t here = std::min(n, in_end - in_pos);
  in_pos += here;
  if (n > here) {
    if (platform::DosSeek(gif_item->handle, int32_t(n - here), 1) < 0) Fail(ERR_GIF_EOF);
  }
}

// Passes over sub-blocks up to and with their terminator.
void SkipSubBlocks() {
  for (uint8_t size; (size = ReadByte()) != 0;) Skip(size);
}

uint16_t Word(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

// Keeps the bytes of the codes not yet read and takes as many more of the sub-blocks as the
// run holds, or all up to the block terminator.
CodeReader TakeCodeBytes(CodeReader r) {
  const uint32_t from = r.pos >> 3;
  uint32_t have = r.bits / 8 - from;
  std::memmove(code_bytes, code_bytes + from, have);
  r.pos &= 7;
  while (have < CODE_BYTES && !data_ended) {
    if (block_left == 0) {
      block_left = ReadByte();
      // The data ended without its end code: take the block terminator as the end.
      if (block_left == 0) {
        data_ended = true;
        break;
      }
    }
    if (in_pos == in_end) Refill();
    const uint32_t take = std::min({CODE_BYTES - have, block_left, in_end - in_pos});
    std::memcpy(code_bytes + have, in_buffer + in_pos, take);
    in_pos += take;
    block_left -= take;
    have += take;
  }
  // The last codes' loads reach past the bytes there: they read zeros, which their masks drop.
  std::memset(code_bytes + have, 0, CODE_LOAD);
  r.bits = 8 * have;
  return r;
}

// The next n-bit code (mask: n one bits); the end code when the data ends without one. Codes
// are packed least significant bit first.
inline uint32_t GIFGetCode(CodeReader& r, int n, uint32_t mask) {
  if (r.pos + uint32_t(n) > r.bits) [[unlikely]] {
    r = TakeCodeBytes(r);
    if (r.pos + uint32_t(n) > r.bits) return end_code;
  }
  uint64_t word;
  std::memcpy(&word, code_bytes + (r.pos >> 3), CODE_LOAD);
  const uint32_t code = uint32_t(word >> (r.pos & 7)) & mask;
  r.pos += uint32_t(n);
  return code;
}

// Writes the first n bytes of code k's string from its chain, back to front: the last byte of
// each code on the way, and the code reached at the end taken as a byte.
void WalkChain(uint8_t* dest, uint16_t k, uint32_t n) {
  for (uint8_t* p = dest + n - 1; p > dest; --p) {
    *p = suffix[k];
    k = table[k].prefix;
  }
  *dest = uint8_t(k);
}

// A code at or beyond next free that the table has not filled in since its last set-up: what
// an emptied table holds there.
inline void ForgetCode(uint32_t code) {
  table[code] = Entry{-1, 0, 0};
  suffix[code] = 0;
}

// Copies n bytes from earlier in `strings`, COPY_WORD bytes at a time. The source ends where
// dest begins at the latest, so every byte it needs is read before anything overwrites it; but
// a whole word read from near its end reaches into the word being written, so each step is a
// move (read whole, then written), never a copy of overlapping ranges.
inline void CopyString(uint8_t* dest, const uint8_t* src, uint32_t n) {
  uint32_t i = 0;
  do {
    std::memmove(dest + i, src + i, COPY_WORD);
    i += COPY_WORD;
  } while (i < n);
}

// Puts the band's new pixels (up to `end`) in the picture; when the band is full, keeps only its
// last part and returns how far those bytes moved down.
uint32_t ShowBand(uint32_t end, uint16_t filled) {
  rows.Put(strings + band_shown, end - band_shown);
  band_shown = end;
  if (end <= ROOTS + BAND_SIZE) return 0;
  const uint32_t shift = end - ROOTS - BAND_KEEP;
  std::memmove(strings + ROOTS, strings + ROOTS + shift, BAND_KEEP);
  band_shown = ROOTS + BAND_KEEP;
  for (uint32_t c = first_free; c < filled; ++c) {
    int32_t& w = table[c].where;
    w = w >= int32_t(ROOTS + shift) ? w - int32_t(shift) : -1;
  }
  return shift;
}

}  // namespace

void GIFReadColormap(int n) {
  const uint16_t bytes = uint16_t(3u << (n + 1));
  Read(work_buffer, bytes);
  for (uint16_t i = 0; i < bytes; ++i) work_buffer[i] >>= 2;
}

void GIFInitTable(int min_code_size) {
  code_size = min_code_size + 1;
  code_mask = uint16_t((1u << code_size) - 1);
  clear_code = uint16_t(1u << min_code_size);
  end_code = uint16_t(clear_code + 1);
  first_free = next_free = uint16_t(clear_code + 2);
  // The codes from next free on are not emptied here: the decoding loop reads only codes below
  // it, and empties a code beyond it when one is sent (ForgetCode), which is what it would have
  // found. For a new size everything is set up afresh, roots included.
  if (min_code_size != table_min_code_size) {
    table_min_code_size = min_code_size;
    std::fill(table, table + GIF_MAX_CODES, Entry{-1, 0, 0});
    std::fill(suffix, suffix + GIF_MAX_CODES, 0);
    for (uint32_t i = 0; i < clear_code && i < GIF_MAX_CODES; ++i) {
      table[i] = Entry{int32_t(i), 1, 0};
      strings[i] = uint8_t(i);
    }
  }
}

void DecodeGIF() {
  const uint8_t min_code_size = ReadByte();
  // Larger sizes would need codes beyond 12 bits and a table beyond 4096 entries.
  if (min_code_size > 11) Fail(ERR_GIF_CORRUPT);
  CodeReader in;
  block_left = 0;
  data_ended = false;
  band_shown = ROOTS;
  uint32_t end = ROOTS;  // where the next string goes in `strings`
  rows.Start(Word(idesc), Word(idesc + 2), Word(idesc + 4), Word(idesc + 6), idesc[8] & 0x40,
             screen_width, screen_height, gif_item->ems);

  uint32_t code;
  for (;;) {
    GIFInitTable(min_code_size);
    // The table's state in locals for the loop; next_free is stored back at a clear code and
    // at the end.
    int size = code_size;
    uint32_t mask = code_mask, free = next_free;
    const uint32_t clear = clear_code;
    code = GIFGetCode(in, size, mask);
    if (code == clear) continue;
    if (code == end_code) break;
    if (end > ROOTS + BAND_SIZE) end -= ShowBand(end, uint16_t(free));
    if (code >= free) ForgetCode(code);
    // The string last written: its code, its first byte, its length as the table has it, and
    // its place when it is the code's string as the table has it (a damaged stream can make
    // them differ) and short enough to grow by one; -1 otherwise.
    uint32_t old = code;
    uint8_t first = uint8_t(code);
    uint32_t old_length = table[code].length;
    int32_t old_place = old_length == 1 ? int32_t(end) : -1;
    strings[end++] = first;
    for (;;) {
      code = GIFGetCode(in, size, mask);
      // The clear code and the end code, in one test.
      if (code - clear <= 1) break;
      if (end > ROOTS + BAND_SIZE) {
        const uint32_t shift = ShowBand(end, uint16_t(free));
        end -= shift;
        if (old_place >= 0) old_place -= int32_t(shift);
        if (old_place < int32_t(ROOTS)) old_place = -1;
      }
      uint8_t* const dest = strings + end;
      const Entry e = table[code];
      if (code < free && e.where >= 0) [[likely]] {
        // The code's string stands in `strings` as the table has it: one copy, and the new code
        // is the previous string and this one's first byte.
        const uint8_t new_first = strings[e.where];
        CopyString(dest, strings + e.where, e.length);
        if (free < GIF_MAX_CODES) {
          suffix[free] = new_first;
          // No cap on the length needed: a code is at most one longer than one made before it,
          // so no string reaches 4096 bytes.
          table[free] = Entry{old_place, uint16_t(old_length + 1), uint16_t(old)};
          ++free;
        }
        old_place = int32_t(end);
        end += e.length;
        old_length = e.length;
        first = new_first;
      } else {
        // A code one past the table is the previous string and its own first byte.
        const bool pending = code == free;
        if (code > free) ForgetCode(code);
        const Entry f = table[pending ? old : code];
        const uint32_t from_table = f.length;
        uint32_t len = from_table + pending;
        if (len == 0) len = 1;  // a code beyond the table: one wrong pixel, as good as any
        uint8_t new_first;
        if (f.where >= 0) {
          new_first = strings[f.where];
          CopyString(dest, strings + f.where, from_table);
        } else {
          if (from_table > 0 || !pending)
            WalkChain(dest, uint16_t(pending ? old : code), len - pending);
          new_first = pending && from_table == 0 ? first : dest[0];
        }
        if (pending) dest[len - 1] = first;
        // A full table is used as it stands until the encoder chooses to send a clear code.
        if (free < GIF_MAX_CODES) {
          suffix[free] = new_first;
          // The previous string followed by this one's first byte is the new code's string.
          table[free] =
              Entry{old_place, uint16_t(std::min<uint32_t>(old_length + 1u, GIF_MAX_CODES)),
                    uint16_t(old)};
          ++free;
        }
        const bool exact =
            from_table != 0 && len < GIF_MAX_CODES && (!pending || new_first == first);
        old_place = exact ? int32_t(end) : -1;
        end += len;
        old_length = table[code].length;
        first = new_first;
      }
      old = code;
      if (free > mask && size < 12) {
        ++size;
        mask = 2 * mask + 1;
      }
    }
    next_free = uint16_t(free);
    if (code != clear) break;
  }
  ShowBand(end, next_free);
  // Encoders may pad the data after the end code; nothing there is a block of the file, so pass
  // over the rest of this sub-block and any more up to the image's terminator.
  if (!data_ended) {
    Skip(block_left);
    SkipSubBlocks();
  }
}

void ReadGIF(ImageItem* item) {
  gif_item = item;
  // The whole table is set up afresh for each file: an earlier one may have ended in the middle
  // of its data, with codes in the table that no later clear would know of.
  table_min_code_size = -1;
  in_buffer = work_buffer + 768;
  in_pos = in_end = 0;
  uint8_t header[6];
  Read(header, sizeof header);
  if (std::memcmp(header, "GIF", 3) != 0) Fail(ERR_GIF_CORRUPT);
  Read(lscreen, sizeof lscreen);
  if (lscreen[4] & 0x80) GIFReadColormap(lscreen[4] & 7);
  screen_width = Word(lscreen);
  screen_height = Word(lscreen + 2);
  item->width = screen_width;
  item->height = screen_height;
  item->ems = AllocatePictureMemory(uint64_t(screen_width) * screen_height);
  for (;;) {
    switch (ReadByte()) {
      case 0x2C:
        Read(idesc, sizeof idesc);
        if (idesc[8] & 0x80) GIFReadColormap(idesc[8] & 7);
        DecodeGIF();
        break;
      case 0x21:
        ReadByte();
        SkipSubBlocks();
        break;
      case 0x00:
        break;
      case 0x3B:
        return;
      default:
        Fail(ERR_GIF_CORRUPT);
    }
  }
}

}  // namespace vistrel
