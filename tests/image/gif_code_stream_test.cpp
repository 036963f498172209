// The GIF reader on code streams no encoder would write: codes beyond the table, codes one past
// it, clears at any moment, a table used full, strings long enough to outgrow the reader's
// buffers. Whatever the stream, the picture must be what walking the code table byte by byte
// gives, as the reader did before it copied strings in whole words.
#include <algorithm>

#include "image/picture_fixture.h"

namespace vistrel::test {
namespace {

// How often (in percent) each kind of code is sent.
struct StreamMix {
  const char* what;
  int min_code_size;
  int codes;
  int grow;  // codes at the start that are all one past the table: ever longer strings
  int clear, beyond, pending, newest;  // the rest: any code in the table
  uint16_t width, height;
};

struct CodeStream {
  std::vector<uint16_t> codes;
  std::vector<int> sizes;
};

CodeStream MakeStream(const StreamMix& m, uint32_t seed) {
  CodeStream s;
  uint32_t r = seed * 2654435761u + 1;
  auto next = [&r] {
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    return r;
  };
  const uint32_t clear = 1u << m.min_code_size, stop = clear + 1;
  uint32_t free = clear + 2;
  int size = m.min_code_size + 1;
  bool after_clear = true;
  for (int i = 0; i < m.codes; ++i) {
    const uint32_t mask = (1u << size) - 1;
    const int pick = int(next() % 100);
    uint32_t code;
    if (i < m.grow)
      code = free;
    else if (pick < m.clear)
      code = clear;
    else if (pick < m.clear + m.beyond)
      code = std::min(mask, free + 1 + next() % 40);
    else if (pick < m.clear + m.beyond + m.pending)
      code = std::min(mask, free);
    else if (pick < m.clear + m.beyond + m.pending + m.newest)
      code = free - 1;
    else
      code = next() % free;
    if (code == stop) code = 0;
    s.codes.push_back(uint16_t(code));
    s.sizes.push_back(size);
    // The reader's own bookkeeping, so that each code is sent in the size it reads.
    if (code == clear) {
      size = m.min_code_size + 1;
      free = clear + 2;
      after_clear = true;
      continue;
    }
    if (after_clear) {
      after_clear = false;
      continue;
    }
    if (free < 4096) ++free;
    if (free > mask && size < 12) ++size;
  }
  s.codes.push_back(uint16_t(stop));
  s.sizes.push_back(size);
  return s;
}

// The pixels of a stream, each string built from the table a byte at a time.
std::vector<uint8_t> WalkTable(const CodeStream& s, int min_code_size, size_t keep) {
  std::vector<uint16_t> prefix(4096), length(4096);
  std::vector<uint8_t> suffix(4096), out, string;
  const uint32_t clear = 1u << min_code_size, stop = clear + 1;
  uint32_t free = 0;
  uint16_t old = 0;
  uint8_t first = 0;
  bool after_clear = true;
  for (uint16_t code : s.codes) {
    if (code == stop || out.size() >= keep) break;
    if (code == clear || free == 0) {
      std::fill(prefix.begin(), prefix.end(), 0);
      std::fill(suffix.begin(), suffix.end(), 0);
      std::fill(length.begin(), length.end(), 0);
      std::fill(length.begin(), length.begin() + clear, 1);
      free = clear + 2;
      after_clear = true;
      if (code == clear) continue;
    }
    if (after_clear) {
      after_clear = false;
      old = code;
      first = uint8_t(code);
      out.push_back(first);
      continue;
    }
    const bool pending = code == free;
    uint32_t len = pending ? length[old] + 1u : length[code];
    len = std::max(len, 1u);
    string.assign(len, 0);
    uint32_t p = len;
    uint16_t k = pending ? old : code;
    if (pending) string[--p] = first;
    for (; p > 1; k = prefix[k]) string[--p] = suffix[k];
    if (p == 1) string[0] = uint8_t(k);
    if (free < 4096) {
      suffix[free] = string[0];
      prefix[free] = old;
      length[free] = uint16_t(std::min(length[old] + 1u, 4096u));
      ++free;
    }
    first = string[0];
    old = code;
    out.insert(out.end(), string.begin(), string.end());
  }
  out.resize(keep);
  return out;
}

std::vector<uint8_t> GifOf(const StreamMix& m, const CodeStream& s) {
  std::vector<uint8_t> f = {'G', 'I', 'F', '8', '7', 'a'};
  const uint8_t w0 = uint8_t(m.width), w1 = uint8_t(m.width >> 8);
  const uint8_t h0 = uint8_t(m.height), h1 = uint8_t(m.height >> 8);
  f.insert(f.end(), {w0, w1, h0, h1, 0, 0, 0, 0x2C, 0, 0, 0, 0, w0, w1, h0, h1, 0});
  f.push_back(uint8_t(m.min_code_size));
  std::vector<uint8_t> data;
  uint64_t bits = 0;
  int count = 0;
  for (size_t i = 0; i < s.codes.size(); ++i) {
    bits |= uint64_t(s.codes[i]) << count;
    for (count += s.sizes[i]; count >= 8; count -= 8, bits >>= 8) data.push_back(uint8_t(bits));
  }
  if (count > 0) data.push_back(uint8_t(bits));
  // Sub-blocks of 200 bytes: codes cross their edges at every bit position.
  for (size_t at = 0; at < data.size(); at += 200) {
    const size_t n = std::min<size_t>(200, data.size() - at);
    f.push_back(uint8_t(n));
    f.insert(f.end(), data.begin() + long(at), data.begin() + long(at + n));
  }
  f.insert(f.end(), {0, 0x3B});
  return f;
}

class GifCodeStreamTest : public PictureReaderTest,
                          public ::testing::WithParamInterface<StreamMix> {};

TEST_P(GifCodeStreamTest, PixelsAreThoseOfTheTable) {
  const StreamMix& m = GetParam();
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    const CodeStream s = MakeStream(m, seed);
    ReadResult r = ReadPicture(ReadGIF, dir.write("s.gif", GifOf(m, s)));
    ASSERT_EQ(r.code, -1) << m.what;
    const std::vector<uint8_t> want = WalkTable(s, m.min_code_size, size_t(m.width) * m.height);
    ASSERT_EQ(r.pixels.size(), want.size());
    const auto diff = std::mismatch(r.pixels.begin(), r.pixels.end(), want.begin());
    EXPECT_TRUE(diff.first == r.pixels.end())
        << m.what << ", seed " << seed << ": first difference at pixel "
        << (diff.first - r.pixels.begin());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, GifCodeStreamTest,
    ::testing::Values(
        // Mostly sound streams whose strings keep growing: megabytes of pixels.
        StreamMix{"growing strings", 8, 3000, 0, 0, 0, 97, 3, 1024, 1024},
        StreamMix{"growing strings, 2-bit codes", 2, 3000, 0, 0, 1, 95, 4, 1024, 1024},
        // Long strings, and old codes sent again long after they were made.
        StreamMix{"old codes again", 8, 2000, 1000, 0, 0, 0, 0, 1024, 1024},
        StreamMix{"codes beyond the table", 8, 8000, 0, 1, 8, 10, 30, 700, 500},
        StreamMix{"many clears", 5, 8000, 0, 5, 3, 10, 30, 400, 300},
        StreamMix{"full table used on", 8, 30000, 0, 0, 1, 2, 20, 1024, 1024},
        StreamMix{"11-bit roots", 11, 6000, 0, 1, 5, 10, 30, 600, 400}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace vistrel::test
