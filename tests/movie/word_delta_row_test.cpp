// The bulk packet loop of word-delta rows, every way of storing, against a packet-by-packet
// model: the bytes written, where the input and the row stand afterwards, and the packet it
// stops before (one that would pass the row's room or the window, or that might pass the
// readable input).
#include "movie/word_delta_row.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

namespace vistrel {
namespace {

using Bytes = std::vector<uint8_t>;

struct Outcome {
  Bytes row;
  uint32_t decoded = 0, read = 0, written = 0;
  bool operator==(const Outcome&) const = default;
};

constexpr uint8_t UNTOUCHED = 0xEE;

// One packet at a time, by the rule the loop states: a packet is taken while its skip and
// bytes fit the space and it starts where the longest packet still fits the readable bytes.
Outcome Model(const Bytes& in, uint32_t readable, uint32_t space, uint32_t packets, size_t row) {
  Outcome o;
  o.row.assign(row, UNTOUCHED);
  if (readable < 256) return o;
  uint32_t s = 0, d = 0;
  while (o.decoded < packets && s <= readable - 256) {
    const uint32_t skip = in[s];
    const int n = int8_t(in[s + 1]);
    const uint32_t length = 2u * uint32_t(n < 0 ? -n : n);
    if (d + skip + length > space) break;
    d += skip;
    for (uint32_t i = 0; i < length; ++i) o.row[d + i] = n < 0 ? in[s + 2 + i % 2] : in[s + 2 + i];
    s += n < 0 ? 4 : 2 + length;
    d += length;
    o.decoded++;
  }
  o.read = s;
  o.written = d;
  return o;
}

// `window`: the bytes from the row's start inside the write window (the row's size unless told),
// which the block loop may store into past the space for a moment.
Outcome Decode(PacketStores stores, const Bytes& in, uint32_t readable, uint32_t space,
               uint32_t packets, size_t row_size, uint32_t window = 0) {
  Outcome o;
  o.row.assign(row_size, UNTOUCHED);
  InputCursor input = InputCursor::Over(in.data(), readable);
  WriteCursor out =
      WriteCursor::Row(o.row.data(), window != 0 ? window : uint32_t(row_size), 0, space);
  o.decoded = WordDeltaPackets(input, out, packets, stores);
  o.read = uint32_t(input.p - in.data());
  EXPECT_EQ(input.left(), readable - o.read);
  o.written = uint32_t(out.pos - o.row.data());
  EXPECT_EQ(out.room(), space - o.written);
  return o;
}

// Packets of every length class the wide stores split at (0, under, at and over 64 bytes, the
// longest), copies and repeated words mixed, random skips; then enough bytes behind them.
Bytes RandomPackets(std::mt19937& rng, uint32_t count) {
  static constexpr int kWords[] = {0, 1, 2, 3, 7, 8, 15, 31, 32, 33, 63, 64, 65, 96, 127, 128};
  Bytes b;
  for (uint32_t i = 0; i < count; ++i) {
    int words = rng() % 3 == 0 ? kWords[rng() % std::size(kWords)] : int(rng() % 129);
    b.push_back(uint8_t(rng() % 4 == 0 ? rng() % 256 : rng() % 8));
    const bool repeat = words != 0 && rng() % 2 == 0;
    if (!repeat && words == 128) words = 127;  // a count of -128 repeats 128 words (256 bytes)
    b.push_back(uint8_t(repeat ? -words : words));
    const int bytes = repeat ? 2 : 2 * words;
    for (int k = 0; k < bytes; ++k) b.push_back(uint8_t(rng()));
  }
  b.resize(b.size() + 300, 0x5A);
  return b;
}

// One page of memory with an unusable page behind it: `end` is where the usable one ends (null
// when the pages could not be had).
struct GuardedPage {
  size_t page = size_t(sysconf(_SC_PAGESIZE));
  void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  uint8_t* end = nullptr;
  GuardedPage() {
    if (map == MAP_FAILED) return;
    uint8_t* const at = static_cast<uint8_t*>(map) + page;
    if (mprotect(at, page, PROT_NONE) == 0) end = at;
  }
  ~GuardedPage() {
    if (map != MAP_FAILED) munmap(map, 2 * page);
  }
  GuardedPage(const GuardedPage&) = delete;
  GuardedPage& operator=(const GuardedPage&) = delete;
};

std::vector<PacketStores> Ways() {
  std::vector<PacketStores> ways{PacketStores::Plain};
  if (HasWidePacketStores()) ways.push_back(PacketStores::Wide);
  if (HasBlockPacketStores()) ways.push_back(PacketStores::Blocks);
  return ways;
}

TEST(WordDeltaRowTest, RandomPacketsDecodeAsTheModelSays) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    const Bytes in = RandomPackets(rng, 1 + rng() % 40);
    const uint32_t space = rng() % 2 ? 100000 : rng() % 3000;
    const uint32_t readable = rng() % 2 ? uint32_t(in.size()) : uint32_t(rng() % in.size());
    const uint32_t packets = rng() % 50;
    const size_t row = space + 64;  // bytes past the space must stay untouched
    // The window ends with the space, or goes on past it.
    const uint32_t window = rng() % 2 ? space : uint32_t(row);
    const Outcome want = Model(in, readable, space, packets, row);
    for (PacketStores way : Ways()) {
      SCOPED_TRACE(::testing::Message()
                   << "round " << round << ", way " << int(way) << ", window " << window);
      EXPECT_EQ(Decode(way, in, readable, space, packets, row, window), want);
    }
  }
}

TEST(WordDeltaRowTest, StopsBeforeThePacketAtAnEdge) {
  // Two packets: skip 3 and 40 copied bytes; skip 1 and a word repeated 35 times (70 bytes).
  Bytes in{3, 20};
  for (uint8_t i = 0; i < 40; ++i) in.push_back(uint8_t(i + 1));
  in.insert(in.end(), {1, uint8_t(-35), 0xA1, 0xB2});
  in.resize(in.size() + 300,
            0xFF);  // then packets of skip 255 and one word, which only a wide room takes
  const uint32_t all = uint32_t(in.size());
  struct Case {
    const char* what;
    uint32_t readable, space, packets, decoded;
  };
  const Case cases[] = {
      {"both fit exactly", all, 3 + 40 + 1 + 70, 9, 2},
      {"the second is one byte too long for the room", all, 3 + 40 + 1 + 69, 9, 1},
      {"the second's skip alone passes the room", all, 3 + 40, 9, 1},
      {"the first does not fit", all, 42, 9, 0},
      {"only one packet asked for", all, 1000, 1, 1},
      {"the packets behind fit a wider room", all, 1000, 9, 5},
      {"the longest packet might pass the readable input", 255, 1000, 9, 0},
      {"readable enough for the first only", 42 + 255, 1000, 9, 1},
  };
  for (const Case& c : cases) {
    for (PacketStores way : Ways()) {
      SCOPED_TRACE(::testing::Message() << c.what << ", way " << int(way));
      const Outcome got = Decode(way, in, c.readable, c.space, c.packets, c.space + 64);
      EXPECT_EQ(got.decoded, c.decoded);
      EXPECT_EQ(got, Model(in, c.readable, c.space, c.packets, c.space + 64));
    }
  }
}

TEST(WordDeltaRowTest, StoresNothingPastTheWindow) {
  // The write window ends where an unwritable page begins, at the space's end or a few bytes on:
  // the blocks that reach past a packet may use those bytes, and put them back, but never the
  // page behind them.
  const GuardedPage guarded;
  ASSERT_NE(guarded.end, nullptr);
  uint8_t* const end = guarded.end;
  std::mt19937 rng(99);
  for (int round = 0; round < 100; ++round) {
    const Bytes in = RandomPackets(rng, 1 + rng() % 40);
    const uint32_t space = rng() % 2000;
    const uint32_t window = space + (rng() % 2 ? 0 : rng() % 100);
    const Outcome want = Model(in, uint32_t(in.size()), space, 50, window);
    for (PacketStores way : Ways()) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", way " << int(way));
      uint8_t* const row = end - window;
      std::memset(row, UNTOUCHED, window);
      InputCursor input = InputCursor::Over(in.data(), uint32_t(in.size()));
      WriteCursor out = WriteCursor::Row(row, window, 0, space);
      Outcome got;
      got.decoded = WordDeltaPackets(input, out, 50, way);
      got.read = uint32_t(input.p - in.data());
      got.written = uint32_t(out.pos - row);
      got.row.assign(row, end);
      EXPECT_EQ(got, want);
    }
  }
}

TEST(WordDeltaRowTest, ReadsNothingPastTheReadableInput) {
  // The input ends where an unreadable page begins, and its one packet starts at the last place
  // the loop takes a packet: the longest copy ends there exactly, and the longest repeat (128
  // words, stored in 256 bytes) must not read ahead as far as it stores.
  const GuardedPage guarded;
  ASSERT_NE(guarded.end, nullptr);
  uint8_t* const end = guarded.end;
  const Bytes packets[] = {{5, uint8_t(-128), 0x12, 0x34}, {7, 127}};
  for (const Bytes& packet : packets) {
    Bytes in = packet;
    for (size_t i = in.size(); i < 256; ++i) in.push_back(uint8_t(i));
    uint8_t* start = end - in.size();
    std::memcpy(start, in.data(), in.size());
    const Outcome want = Model(in, 256, 1000, 1, 1064);
    for (PacketStores way : Ways()) {
      SCOPED_TRACE(::testing::Message()
                   << "count " << int(int8_t(packet[1])) << ", way " << int(way));
      Outcome got;
      got.row.assign(1064, UNTOUCHED);
      InputCursor input = InputCursor::Over(start, 256);
      WriteCursor out = WriteCursor::Row(got.row.data(), 1064, 0, 1000);
      got.decoded = WordDeltaPackets(input, out, 1, way);
      got.read = uint32_t(input.p - start);
      got.written = uint32_t(out.pos - got.row.data());
      EXPECT_EQ(got, want);
    }
  }
}

}  // namespace
}  // namespace vistrel
