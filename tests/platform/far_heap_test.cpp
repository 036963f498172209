// Conventional memory: one contiguous far heap of the configured size, reachable by seg:off.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/pc.h"
#include "platform/runtime.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

TEST(FarHeap, StartsWithTheConfiguredSizeAsOneBlock) {
  host::Options options;
  options.dos_kib = 300;
  test::TestMachine m(options);
  EXPECT_EQ(farcoreleft(), 300u * 1024);
  // One block can take the whole heap: 300 KiB is free and 300 KiB is granted, so block
  // bookkeeping costs the program nothing.
  uint8_t* all = farmalloc(300 * 1024);
  ASSERT_NE(all, nullptr);
  // Memory the program has not written yet reads as zeros.
  EXPECT_EQ(std::count(all, all + 300 * 1024, 0), 300 * 1024);
  EXPECT_EQ(farcoreleft(), 0u);
  EXPECT_EQ(farmalloc(16), nullptr);
  // Every byte is addressable by segment arithmetic from the block's start.
  uint16_t seg = FP_SEG(all);
  all[300 * 1024 - 1] = 0x5A;
  // For a block at offset 0, the segment is 19,199 paragraphs up and offset 15 lands on byte
  // 307,199, the last one.
  EXPECT_EQ(*MK_FP(uint16_t(seg + (300 * 1024 - 16) / 16), 15), 0x5A);
  farfree(all);
  EXPECT_EQ(farcoreleft(), 300u * 1024);
}

TEST(FarHeap, PointersNormaliseToParagraphsAndBlocksDoNotOverlap) {
  test::TestMachine m;
  // 65,552 is 64 KiB plus one paragraph, more than a 16-bit offset spans, so the order of the
  // blocks is checked below on linear addresses, segment * 16 + offset.
  uint8_t* a = farmalloc(65552);
  uint8_t* b = farmalloc(100);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_LT(FP_OFF(a), 16);
  // With a at offset 0, a + 17 becomes offset 1, one segment higher.
  EXPECT_EQ(FP_OFF(a + 17), (FP_OFF(a) + 17) % 16);
  EXPECT_EQ(FP_SEG(a + 17), FP_SEG(a) + (FP_OFF(a) + 17) / 16);
  EXPECT_GE(uint32_t(FP_SEG(b)) * 16 + FP_OFF(b), uint32_t(FP_SEG(a)) * 16 + FP_OFF(a) + 65552);
  EXPECT_EQ(MK_FP(FP_SEG(b), FP_OFF(b)), b);
}

TEST(FarHeap, FreedSpaceIsFoundAgainAndLargestFreeBlockIsReported) {
  host::Options options;
  options.dos_kib = 64;
  test::TestMachine m(options);
  uint8_t* a = farmalloc(16 * 1024);
  uint8_t* b = farmalloc(16 * 1024);
  uint8_t* c = farmalloc(16 * 1024);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(farcoreleft(), 16u * 1024);
  farfree(b);
  EXPECT_EQ(farcoreleft(), 16u * 1024) << "two separate holes of 16 KiB";
  // 32 KiB are free in total, but b's hole and the tail are kept apart by c, so 20 KiB fits in
  // neither.
  EXPECT_EQ(farmalloc(20 * 1024), nullptr);
  EXPECT_EQ(farmalloc(16 * 1024), b);
  farfree(a);
  farfree(c);
  EXPECT_THROW(farfree(a + 16), std::logic_error);
}

TEST(FarHeap, EquipmentByteTellsColourOrMonochrome) {
  {
    test::TestMachine m;
    // Bits 4 and 5 of the BIOS equipment word give the initial video mode: 0x20 is 80-column
    // colour, 0x30 monochrome.
    EXPECT_EQ(*MK_FP(0x40, 0x10) & 0x30, 0x20);
  }
  host::Options mono;
  mono.mono = true;
  test::TestMachine m(mono);
  EXPECT_EQ(*MK_FP(0x40, 0x10) & 0x30, 0x30);
}

}  // namespace
}  // namespace vistrel::platform
