#include "host/export/gif_lzw.h"

#include <algorithm>
#include <array>
#include <memory>

namespace vistrel::host {

namespace {

constexpr int kMaxBits = 12;
constexpr uint32_t kMaxCodes = 1u << kMaxBits;
// How a full dictionary is judged: over stretches of this many indices, and cleared when a
// stretch costs this much more than the best one (measured on the demo's movies: 3 to 4 per
// cent smaller than clearing at once).
constexpr size_t kStretch = 4096;
constexpr double kWorseBy = 1.15;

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

// The encoder's dictionary: (prefix code, next index) to code, open addressing over twice the
// codes there can be, so that a probe stays short.
class Dictionary {
 public:
  void clear() { keys_.fill(kEmpty); }
  // The code of the string, or -1.
  int find(uint32_t key) const {
    for (uint32_t slot = Hash(key);; slot = (slot + 1) & kMask) {
      if (keys_[slot] == kEmpty) return -1;
      if (keys_[slot] == key) return codes_[slot];
    }
  }
  void add(uint32_t key, uint16_t code) {
    uint32_t slot = Hash(key);
    while (keys_[slot] != kEmpty) slot = (slot + 1) & kMask;
    keys_[slot] = key;
    codes_[slot] = code;
  }

 private:
  static constexpr uint32_t kSize = 2 * kMaxCodes;
  static constexpr uint32_t kMask = kSize - 1;
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  static uint32_t Hash(uint32_t key) { return (key * 2654435761u) >> 19 & kMask; }
  std::array<uint32_t, kSize> keys_;
  std::array<uint16_t, kSize> codes_;
};

}  // namespace

std::vector<uint8_t> LzwEncode(const uint8_t* indices, size_t count, int min_code_size) {
  std::vector<uint8_t> out;
  out.reserve(count / 2 + 16);
  BitWriter writer(out);
  const uint32_t clear = 1u << min_code_size;
  const uint32_t end = clear + 1;
  auto dictionary = std::make_unique<Dictionary>();
  dictionary->clear();
  int bits = min_code_size + 1;
  uint32_t next = end + 1;
  // A full dictionary is kept as it is while it serves as well as it did (a clear code is
  // not required then, and starting over costs the short strings of a new one); it is cleared
  // once a stretch of input costs clearly more bits per index than the best stretch so far.
  bool full = false;
  size_t stretch_from = 0, stretch_bits = 0;
  double best_cost = 1e9;

  writer.put(clear, bits);
  if (count > 0) {
    uint32_t current = indices[0];
    for (size_t i = 1; i < count; ++i) {
      const uint32_t key = current << 8 | indices[i];
      const int found = dictionary->find(key);
      if (found >= 0) {
        current = uint32_t(found);
        continue;
      }
      writer.put(current, bits);
      current = indices[i];
      if (full) {
        stretch_bits += size_t(bits);
        if (i - stretch_from >= kStretch) {
          const double cost = double(stretch_bits) / double(i - stretch_from);
          best_cost = std::min(best_cost, cost);
          stretch_from = i;
          stretch_bits = 0;
          if (cost > best_cost * kWorseBy) {
            writer.put(clear, bits);
            dictionary->clear();
            bits = min_code_size + 1;
            next = end + 1;
            full = false;
          }
        }
        continue;
      }
      // The reader widens its codes once its table reaches the next power of two; it is one
      // entry behind, so the widening comes after the code that reaches it.
      if (next >= (1u << bits) && bits < kMaxBits) ++bits;
      if (next >= kMaxCodes - 1) {
        full = true;
        stretch_from = i;
        stretch_bits = 0;
        best_cost = 1e9;
      } else {
        dictionary->add(key, uint16_t(next++));
      }
    }
    writer.put(current, bits);
    if (!full && next >= (1u << bits) && bits < kMaxBits) ++bits;
  }
  writer.put(end, bits);
  writer.flush();
  return out;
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
