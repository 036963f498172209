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

// The bit reader: bits not yet taken, least significant first. Kept in a local of the decoding
// loop, so that it can live in registers.
struct BitStore {
  uint64_t bits = 0;
  uint32_t unread = 0;
};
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

// Takes bytes until n bits are there, or the data ends first (then fewer are there).
BitStore FillBits(BitStore s, int n) {
  // A code may span several sub-blocks, however short they are: keep taking bytes until it is
  // all there.
  while (uint32_t(n) > s.unread) {
    if (block_left == 0) {
      block_left = ReadByte();
      // The data ended without its end code: take the block terminator as the end.
      if (block_left == 0) {
        data_ended = true;
        break;
      }
    }
    if (in_pos == in_end) Refill();
    // As many bytes of this sub-block as the bit store holds, so that most codes need no refill.
    const uint32_t take = std::min({(64 - s.unread) / 8, block_left, in_end - in_pos});
    if (in_end - in_pos >= 8) {
      uint64_t word;
      std::memcpy(&word, in_buffer + in_pos, 8);
      if (take < 8) word &= (uint64_t(1) << (8 * take)) - 1;
      s.bits |= word << s.unread;
    } else {
      for (uint32_t i = 0; i < take; ++i)
        s.bits |= uint64_t(in_buffer[in_pos + i]) << (s.unread + 8 * i);
    }
    in_pos += take;
    s.unread += 8 * take;
    block_left -= take;
  }
  return s;
}

// The next n-bit code (mask: n one bits); the end code when the data ends without one.
inline uint16_t GIFGetCode(BitStore& s, int n, uint32_t mask) {
  if (uint32_t(n) > s.unread) {
    s = FillBits(s, n);
    if (uint32_t(n) > s.unread) return end_code;
  }
  const uint16_t code = uint16_t(s.bits & mask);
  s.bits >>= n;
  s.unread -= uint32_t(n);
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
  // Only the codes filled in since the last set-up for this size need clearing (next_free still
  // tells how far they went); the roots and the codes never reached are as they were left.
  const bool same_size = min_code_size == table_min_code_size;
  const uint16_t used = next_free;
  code_size = min_code_size + 1;
  code_mask = uint16_t((1u << code_size) - 1);
  clear_code = uint16_t(1u << min_code_size);
  end_code = uint16_t(clear_code + 1);
  first_free = next_free = uint16_t(clear_code + 2);
  const uint16_t from = same_size ? first_free : 0;
  const uint16_t to = same_size ? used : GIF_MAX_CODES;
  if (to > from) {
    std::fill(table + from, table + to, Entry{-1, 0, 0});
    std::fill(suffix + from, suffix + to, 0);
  }
  if (!same_size) {
    table_min_code_size = min_code_size;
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
  BitStore in;
  block_left = 0;
  data_ended = false;
  band_shown = ROOTS;
  uint32_t end = ROOTS;  // where the next string goes in `strings`
  rows.Start(Word(idesc), Word(idesc + 2), Word(idesc + 4), Word(idesc + 6), idesc[8] & 0x40,
             screen_width, screen_height, gif_item->ems);

  for (;;) {
    GIFInitTable(min_code_size);
    // The table's state in locals for the loop; next_free is stored back at a clear code and
    // at the end.
    int size = code_size;
    uint32_t mask = code_mask, free = next_free;
    const uint32_t clear = clear_code;
    uint16_t code = GIFGetCode(in, size, mask);
    if (code == clear) continue;
    if (code == end_code) break;
    if (end > ROOTS + BAND_SIZE) end -= ShowBand(end, uint16_t(free));
    // The string last written: its code, its first byte, and its place when it is the code's
    // string as the table has it (a damaged stream can make them differ) and short enough to
    // grow by one; -1 otherwise.
    uint16_t old = code;
    uint8_t first = uint8_t(code);
    int32_t old_place = table[code].length == 1 ? int32_t(end) : -1;
    strings[end++] = first;
    for (;;) {
      code = GIFGetCode(in, size, mask);
      // The clear code and the end code, in one test.
      if (uint32_t(code) - clear <= 1) break;
      if (end > ROOTS + BAND_SIZE) {
        const uint32_t shift = ShowBand(end, uint16_t(free));
        end -= shift;
        if (old_place >= 0) old_place -= int32_t(shift);
        if (old_place < int32_t(ROOTS)) old_place = -1;
      }
      // A code one past the table is the previous string and its own first byte.
      const bool pending = code == free;
      const Entry e = table[pending ? old : code];
      const uint32_t from_table = e.length;
      uint32_t len = from_table + pending;
      if (len == 0) len = 1;  // a code beyond the table: one wrong pixel, as good as any
      uint8_t* const dest = strings + end;
      uint8_t new_first;
      if (e.where >= 0) {
        new_first = strings[e.where];
        CopyString(dest, strings + e.where, from_table);
      } else {
        if (from_table > 0 || !pending) WalkChain(dest, pending ? old : code, len - pending);
        new_first = pending && from_table == 0 ? first : dest[0];
      }
      if (pending) dest[len - 1] = first;
      // A full table is used as it stands until the encoder chooses to send a clear code.
      if (free < GIF_MAX_CODES) {
        suffix[free] = new_first;
        // The previous string followed by this one's first byte is the new code's string.
        table[free] = Entry{
            old_place, uint16_t(std::min<uint32_t>(table[old].length + 1u, GIF_MAX_CODES)), old};
        ++free;
      }
      const bool exact = from_table != 0 && len < GIF_MAX_CODES && (!pending || new_first == first);
      old_place = exact ? int32_t(end) : -1;
      end += len;
      first = new_first;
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
