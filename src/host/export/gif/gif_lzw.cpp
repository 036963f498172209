#include "host/export/gif/gif_lzw.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace vistrel::host {

namespace {

constexpr int kMaxBits = 12;
constexpr uint32_t kMaxCodes = 1u << kMaxBits;
// Codes go out least significant bit first, whatever their width.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void put(uint32_t code, int bits) {
    buffer_ |= code << filled_;
    filled_ += bits;
    while (filled_ >= 8) {
      out_.push_back(uint8_t(buffer_));
      buffer_ >>= 8;
      filled_ -= 8;
    }
  }
  void flush() {
    if (filled_ > 0) out_.push_back(uint8_t(buffer_));
    buffer_ = 0;
    filled_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint32_t buffer_ = 0;
  int filled_ = 0;
};

// What the stream must say: at each place its index, or the other index allowed there (equal
// to it where there is no choice; `other` null where there is none anywhere).
struct Choices {
  const uint8_t* index;
  const uint8_t* other;
  size_t count;
};

// The encoder's dictionary: (prefix code, next index) to code, open addressing over eight times
// the codes there can be. A walk ends on a string the dictionary lacks, and such a probe runs to
// an empty slot, so the table is kept sparse: the tunnel benchmark codes a picture in 3.4 ms at
// eight times, 4.1 ms at twice; sixteen times gained little more and thirty-two lost.
class Dictionary {
 public:
  void clear() { slots_.fill(kEmpty); }
  // The code of the string, or -1.
  int find(uint32_t key) const {
    for (uint32_t slot = Hash(key);; slot = (slot + 1) & kMask) {
      const uint32_t entry = slots_[slot];
      if (entry == kEmpty) return -1;
      if (entry >> kMaxBits == key) return int(entry & (kMaxCodes - 1));
    }
  }
  void add(uint32_t key, uint16_t code) {
    uint32_t slot = Hash(key);
    while (slots_[slot] != kEmpty) slot = (slot + 1) & kMask;
    slots_[slot] = key << kMaxBits | code;
  }
  // The code of the string that goes on from `code` with the index at `at`, or with its other
  // choice; -1 when the dictionary has neither.
  int extend(uint32_t code, const Choices& input, size_t at) const {
    const int found = find(code << 8 | input.index[at]);
    if (found >= 0 || input.other == nullptr || input.other[at] == input.index[at]) return found;
    return find(code << 8 | input.other[at]);
  }
  // The longest string in the dictionary at `at` that starts with `first`: its length, and the
  // code of each of its prefixes in codes[1] to codes[length].
  size_t walk(const Choices& input, size_t at, uint32_t first, uint32_t* codes) const {
    uint32_t code = first;
    codes[1] = code;
    size_t length = 1;
    for (; at + length < input.count; ++length) {
      const int found = extend(code, input, at + length);
      if (found < 0) break;
      code = uint32_t(found);
      codes[length + 1] = code;
    }
    return length;
  }
  // The first index of the string at `at`: of two choices, the one that leads further.
  uint32_t first(const Choices& input, size_t at, uint32_t* scratch) const {
    const uint32_t index = input.index[at];
    if (input.other == nullptr || input.other[at] == index) return index;
    const uint32_t other = input.other[at];
    return walk(input, at, other, scratch) > walk(input, at, index, scratch) ? other : index;
  }
  size_t walk(const Choices& input, size_t at, uint32_t* codes) const {
    return walk(input, at, first(input, at, codes), codes);
  }
  // Two walks, at `a` and at `b`. Without choices they go step by step side by side: neither
  // waits for the other's probes, so the processor overlaps them, where one after the other
  // each step waits for the last.
  void walk_two(const Choices& input, size_t a, uint32_t* codes_a, size_t& length_a, size_t b,
                uint32_t* codes_b, size_t& length_b) const {
    if (input.other != nullptr) {
      length_a = walk(input, a, codes_a);
      length_b = walk(input, b, codes_b);
      return;
    }
    uint32_t code_a = input.index[a], code_b = input.index[b];
    codes_a[1] = code_a;
    codes_b[1] = code_b;
    size_t la = 1, lb = 1;
    // A walk goes on with the code found, if any; true while it has indices left to go on with.
    auto step = [&](int found, size_t at, uint32_t& code, uint32_t* codes, size_t& length) {
      if (found < 0) return false;
      code = uint32_t(found);
      codes[++length] = code;
      return at + length < input.count;
    };
    bool more_a = a + la < input.count, more_b = b + lb < input.count;
    while (more_a && more_b) {
      const int found_a = find(code_a << 8 | input.index[a + la]);
      const int found_b = find(code_b << 8 | input.index[b + lb]);
      more_a = step(found_a, a, code_a, codes_a, la);
      more_b = step(found_b, b, code_b, codes_b, lb);
    }
    if (more_a) la += walk(input, a + la - 1, code_a, codes_a + la - 1) - 1;
    if (more_b) lb += walk(input, b + lb - 1, code_b, codes_b + lb - 1) - 1;
    length_a = la;
    length_b = lb;
  }

 private:
  static constexpr uint32_t kSize = 8 * kMaxCodes;
  static constexpr uint32_t kMask = kSize - 1;
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  static uint32_t Hash(uint32_t key) { return (key * 2654435761u) >> 17 & kMask; }
  // Each slot holds its key (a 12-bit code and an 8-bit index) above the 12-bit code it maps to,
  // so that a probe reads one word.
  std::array<uint32_t, kSize> slots_;
};

// The dictionary, kept from one stream to the next: a fresh one each frame came from new pages
// of memory, and their faults cost more than the clearing.
Dictionary& ScratchDictionary() {
  static thread_local std::unique_ptr<Dictionary> dictionary = std::make_unique<Dictionary>();
  return *dictionary;
}

// Where to clear for the shortest stream. Every start of a block is tried as the start of a new
// dictionary, coded greedily up to kLongest indices on; the bits of each stretch (with its last
// code and the clear after it) are then weighed by dynamic programming. Blocks are 256 indices,
// or longer for a large picture, so that a search costs about kSearchSteps dictionary steps.
// Measured on the demo's movies, together with the shorter strings taken in a full dictionary:
// 6 per cent less LZW data than clearing once a stretch coded worse than the best one so far.
// A search of 16M steps instead of 4M gave 0.4 per cent less on the 640x480 tunnel and under 0.1
// on the 320x200 plasma, and took a tenth more of the whole export's time on the tunnel, nearly
// half more on the plasma.
constexpr size_t kLongest = 65536;
constexpr size_t kSearchSteps = 4u << 20;

LzwClears BestClears(const uint8_t* indices, size_t count, int min_code_size) {
  size_t block_size = 256;
  while (block_size < kLongest && (count / block_size) * std::min(count, kLongest) > kSearchSteps)
    block_size *= 2;
  const size_t blocks = (count + block_size - 1) / block_size;
  constexpr uint64_t kNone = ~uint64_t(0);
  std::vector<uint64_t> best(blocks + 1, kNone);
  std::vector<uint32_t> from(blocks + 1, 0);
  best[0] = 0;
  Dictionary* dictionary = &ScratchDictionary();
  for (size_t start = 0; start < blocks; ++start) {
    if (best[start] == kNone) continue;
    dictionary->clear();
    const size_t at = start * block_size;
    const size_t stop = std::min(count, at + kLongest);
    uint32_t next = (1u << min_code_size) + 2;
    int bits = min_code_size + 1;
    uint64_t total = 0;
    uint32_t current = indices[at];
    for (size_t i = at + 1;; ++i) {
      if (i % block_size == 0 || i == count) {
        // Ending here: the code under way, then a clear (or the end code).
        const uint64_t cost = best[start] + total + 2 * uint64_t(bits);
        const size_t block = (i + block_size - 1) / block_size;
        if (cost < best[block]) {
          best[block] = cost;
          from[block] = uint32_t(start);
        }
      }
      if (i >= stop) break;
      const uint32_t key = current << 8 | indices[i];
      const int found = dictionary->find(key);
      if (found >= 0) {
        current = uint32_t(found);
        continue;
      }
      total += uint64_t(bits);
      current = indices[i];
      if (next >= (1u << bits) && bits < kMaxBits) ++bits;
      if (next < kMaxCodes - 1) dictionary->add(key, uint16_t(next++));
    }
  }
  LzwClears clears;
  for (size_t block = blocks; block > 0; block = from[block]) {
    if (from[block] > 0) clears.push_back(uint32_t(from[block] * block_size));
  }
  std::reverse(clears.begin(), clears.end());
  return clears;
}

std::vector<uint8_t> Encode(const Choices& input, int min_code_size, const LzwClears& planned) {
  std::vector<uint8_t> out;
  out.reserve(input.count / 2 + 16);
  BitWriter writer(out);
  const uint32_t clear = 1u << min_code_size;
  const uint32_t end = clear + 1;
  Dictionary* dictionary = &ScratchDictionary();
  dictionary->clear();
  int bits = min_code_size + 1;
  uint32_t next = end + 1;
  bool full = false;
  size_t plan = 0;
  // The reader adds a string for each code after the first, once it knows the first index of
  // the next one, and widens its codes when its table reaches the next power of two.
  int previous = -1;
  auto widen = [&] {
    if (previous >= 0 && !full && next >= (1u << bits) && bits < kMaxBits) ++bits;
  };
  writer.put(clear, bits);
  // The string at i, and the strings that may follow it, by the codes of their prefixes. In a
  // full dictionary the string taken next was already walked when this one was chosen.
  constexpr size_t kWalk = kMaxCodes + 1;
  static thread_local std::vector<uint32_t> walks(3 * kWalk);
  uint32_t* string = &walks[0];
  uint32_t* after = &walks[kWalk];
  uint32_t* after_shorter = &walks[2 * kWalk];
  constexpr size_t kNowhere = ~size_t(0);
  size_t walked_at = kNowhere, walked_length = 0;
  size_t i = 0;
  while (i < input.count) {
    if (plan < planned.size() && i >= planned[plan]) {
      while (plan < planned.size() && i >= planned[plan]) ++plan;
      if (i > 0) {
        widen();
        writer.put(clear, bits);
        dictionary->clear();
        bits = min_code_size + 1;
        next = end + 1;
        full = false;
        previous = -1;
        walked_at = kNowhere;
      }
    }
    const bool walked = walked_at == i;
    const uint32_t first = walked ? string[1] : dictionary->first(input, i, string);
    if (previous >= 0 && !full) {
      widen();
      if (next >= kMaxCodes - 1) {
        full = true;
      } else {
        dictionary->add(uint32_t(previous) << 8 | first, uint16_t(next++));
      }
    }
    const size_t length = walked ? walked_length : dictionary->walk(input, i, first, string);
    walked_at = kNowhere;
    // A full dictionary takes no new strings and holds every prefix of the ones it has, so the
    // string one shorter is free to take when the string after it then reaches further.
    size_t take = length;
    if (full && i + length < input.count) {
      size_t next_length = 0, shorter = 0;
      if (length >= 2) {
        dictionary->walk_two(input, i + length, after, next_length, i + length - 1, after_shorter,
                             shorter);
      } else {
        next_length = dictionary->walk(input, i + length, after);
      }
      const size_t reach = length + next_length;
      walked_at = i + length;
      walked_length = next_length;
      if (length >= 2 && length - 1 + shorter > reach) {
        take = length - 1;
        walked_at = i + take;
        walked_length = shorter;
        std::swap(after, after_shorter);
      }
    }
    writer.put(string[take], bits);
    previous = int(string[take]);
    i += take;
    if (walked_at != kNowhere) std::swap(string, after);
  }
  widen();
  writer.put(end, bits);
  writer.flush();
  return out;
}

}  // namespace

std::vector<uint8_t> LzwEncode(const uint8_t* indices, size_t count, int min_code_size,
                               LzwClears* clears, const uint8_t* other) {
  LzwClears found;
  if (count >= kLzwSearchFrom) found = BestClears(indices, count, min_code_size);
  std::vector<uint8_t> codes = Encode({indices, other, count}, min_code_size, found);
  if (clears != nullptr) *clears = std::move(found);
  return codes;
}

std::vector<uint8_t> LzwEncodeWith(const uint8_t* indices, size_t count, int min_code_size,
                                   const LzwClears& clears, const uint8_t* other) {
  return Encode({indices, other, count}, min_code_size, clears);
}

bool LzwDecode(const uint8_t* data, size_t size, int min_code_size, uint8_t* out, size_t count) {
  const uint32_t clear = 1u << min_code_size;
  const uint32_t end = clear + 1;
  // Each code's string is its prefix code and its last index; `first` is its first index.
  std::array<uint16_t, kMaxCodes> prefix{};
  std::array<uint8_t, kMaxCodes> last{};
  std::array<uint8_t, kMaxCodes> first{};
  for (uint32_t c = 0; c < clear; ++c) {
    last[c] = uint8_t(c);
    first[c] = uint8_t(c);
  }
  std::array<uint8_t, kMaxCodes> stack;
  int bits = min_code_size + 1;
  uint32_t next = end + 1;
  int previous = -1;
  uint32_t buffer = 0;
  int filled = 0;
  size_t in = 0, written = 0;
  while (written < count) {
    while (filled < bits) {
      if (in == size) return false;
      buffer |= uint32_t(data[in++]) << filled;
      filled += 8;
    }
    const uint32_t code = buffer & ((1u << bits) - 1);
    buffer >>= bits;
    filled -= bits;
    if (code == clear) {
      bits = min_code_size + 1;
      next = end + 1;
      previous = -1;
      continue;
    }
    if (code == end) return false;
    if (previous < 0) {
      if (code >= clear) return false;
      out[written++] = uint8_t(code);
      previous = int(code);
      continue;
    }
    // A code not yet in the table can only be the one about to be added: previous + its first.
    if (code > next || (code == next && next >= kMaxCodes)) return false;
    const uint8_t head = code == next ? first[previous] : first[code];
    if (next < kMaxCodes) {
      prefix[next] = uint16_t(previous);
      last[next] = head;
      first[next] = first[previous];
      ++next;
      if (next == (1u << bits) && bits < kMaxBits) ++bits;
    }
    size_t depth = 0;
    uint32_t c = code;
    for (; c > end; c = prefix[c]) stack[depth++] = last[c];
    stack[depth++] = uint8_t(c);
    while (depth > 0 && written < count) out[written++] = stack[--depth];
    previous = int(code);
  }
  return true;
}

}  // namespace vistrel::host
