#include <vector>

#include "adapter_fixture.h"

namespace vistrel::adapter_test {
namespace {

class DacTest : public AdapterTest {};

TEST_F(DacTest, PaletteWrittenThroughTheDataPortReadsBackInTheSameOrder) {
  Attach();
  // The pattern the program's DAC test sends, then one with values above six bits.
  for (int r : {5, 1}) {
    std::vector<uint8_t> sent(768);
    for (int j = 0; j < 768; ++j) sent[j] = uint8_t((j + r) & 0x0F);
    out(0x3C8, 0);
    for (uint8_t b : sent) out(0x3C9, b);
    out(0x3C7, 0);
    for (int j = 0; j < 768; ++j) ASSERT_EQ(in(0x3C9), sent[j]) << "byte " << j;
  }
  // Only six bits are kept.
  out(0x3C8, 7);
  for (uint8_t v : {0xFF, 0x40, 0x3F}) out(0x3C9, v);
  out(0x3C7, 7);
  EXPECT_EQ(in(0x3C9), 0x3F);
  EXPECT_EQ(in(0x3C9), 0x00);
  EXPECT_EQ(in(0x3C9), 0x3F);
}

TEST_F(DacTest, IndexAdvancesAfterBlueAndWrapsAfterTheLastEntry) {
  Attach();
  out(0x3C8, 255);
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) out(0x3C9, v);  // entry 255, then entry 0
  EXPECT_EQ(in(0x3C8), 1);
  out(0x3C7, 255);
  EXPECT_EQ(in(0x3C7), 0x03);  // read mode
  std::vector<uint8_t> got;
  for (int i = 0; i < 6; ++i) got.push_back(in(0x3C9));
  EXPECT_EQ(got, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  out(0x3C8, 0);
  EXPECT_EQ(in(0x3C7), 0x00);  // write mode
}

// A run of bytes to the data port leaves the DAC as the same bytes one at a time: from inside an
// entry, past the last entry, with bits above the six kept, and the next single write landing
// on the same component.
TEST_F(DacTest, BlockWriteLeavesTheDacAsSingleWritesDo) {
  struct Case {
    uint8_t index;
    int singles_first;  // components written one at a time before the run
    uint32_t count;
  };
  const Case cases[] = {{0, 0, 768}, {10, 1, 5}, {254, 2, 10}, {255, 0, 1000}, {3, 0, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> state[2];
    for (int block = 0; block < 2; ++block) {
      Attach();
      out(0x3C8, c.index);
      for (int i = 0; i < c.singles_first; ++i) out(0x3C9, uint8_t(0xC0 | i));
      std::vector<uint8_t> run(c.count);
      for (uint32_t i = 0; i < c.count; ++i) run[i] = uint8_t(i * 37 + 0x41);
      if (block) {
        pc().out_block(0x3C9, run.data(), c.count);
      } else {
        for (uint8_t v : run) out(0x3C9, v);
      }
      out(0x3C9, 0x2A);
      state[block].push_back(in(0x3C8));
      for (int e = 0; e < 256; ++e)
        for (int k = 0; k < 3; ++k) state[block].push_back(card().dac.component(e, k));
      Detach();
    }
    EXPECT_EQ(state[1], state[0]) << "index " << int(c.index) << ", " << c.singles_first
                                  << " single, " << c.count << " in the run";
  }
}

TEST_F(DacTest, PictureWidensSixBitValuesByRepeatingTheTopBits) {
  Attach();
  int10(0x0013);
  struct Case {
    uint8_t dac, shown;
  };
  const Case cases[] = {{0, 0}, {1, 4}, {31, 125}, {32, 130}, {63, 255}};
  out(0x3C8, 0);
  for (const Case& c : cases) {
    out(0x3C9, c.dac);
    out(0x3C9, 0);
    out(0x3C9, c.dac);
  }
  for (int i = 0; i < 5; ++i) video()[i] = uint8_t(i);
  host::Picture p = Picture();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p.rgb[3 * i], cases[i].shown) << "dac value " << int(cases[i].dac);
    EXPECT_EQ(p.rgb[3 * i + 1], 0);
    EXPECT_EQ(p.rgb[3 * i + 2], cases[i].shown);
  }
}

}  // namespace
}  // namespace vistrel::adapter_test
