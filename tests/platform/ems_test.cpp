// The EMS driver: found by its device name, a real 64 KiB page frame, mapping that copies pages
// in and writes the previous contents back.
#include "platform/ems.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/pc.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

Regs Int67(uint8_t function, uint16_t bx = 0, uint16_t dx = 0, uint8_t al = 0) {
  Regs r;
  r.set_ah(function);
  r.set_al(al);
  r.bx = bx;
  r.dx = dx;
  int86(0x67, r);
  return r;
}

uint16_t Allocate(uint16_t pages) {
  Regs r = Int67(0x43, pages);
  EXPECT_EQ(r.ah(), 0);
  return r.dx;
}

void Map(uint16_t handle, uint16_t logical, uint8_t physical) {
  EXPECT_EQ(Int67(0x44, logical, handle, physical).ah(), 0);
}

uint8_t* Frame() {
  return MK_FP(kEmsFrameSegment, 0);
}

bool DriverNamePresent() {
  uint8_t* name = MK_FP(far_seg(getvect(0x67)), 0x0A);
  return name != nullptr && std::memcmp(name, "EMMXXXX0", 8) == 0;
}

TEST(Ems, FoundByItsDeviceNameOnlyWhenConfigured) {
  {
    test::TestMachine m;
    EXPECT_TRUE(DriverNamePresent());
    EXPECT_EQ(Int67(0x40).ah(), 0);
    EXPECT_EQ(Int67(0x41).bx, kEmsFrameSegment);
    Regs counts = Int67(0x42);
    EXPECT_EQ(counts.bx, 65536 / 16);
    EXPECT_EQ(counts.dx, 65536 / 16);
  }
  host::Options none;
  none.ems_kib = 0;
  test::TestMachine m(none);
  EXPECT_FALSE(DriverNamePresent());
  EXPECT_EQ(MK_FP(kEmsFrameSegment, 0), nullptr) << "no page frame without the driver";
}

TEST(Ems, MappingWritesThePreviousPageBackAndCopiesTheNewOneIn) {
  host::Options options;
  options.ems_kib = 256;
  test::TestMachine m(options);
  uint16_t handle = Allocate(8);
  for (uint16_t page = 0; page < 8; ++page) {
    Map(handle, page, 0);
    std::memset(Frame(), 0x10 + page, kEmsPageSize);
  }
  for (uint16_t page = 0; page < 8; ++page) {
    Map(handle, page, 2);
    EXPECT_EQ(Frame()[2 * kEmsPageSize], 0x10 + page);
    EXPECT_EQ(Frame()[3 * kEmsPageSize - 1], 0x10 + page);
  }
  EXPECT_EQ(Int67(0x42).bx, 16 - 8);
  EXPECT_EQ(Int67(0x45, 0, handle).ah(), 0);
  EXPECT_EQ(Int67(0x42).bx, 16);
}

TEST(Ems, FourPageWindowReachesAcrossPagesAndSlidesByThree) {
  host::Options options;
  options.ems_kib = 1024;
  test::TestMachine m(options);
  uint16_t handle = Allocate(10);
  // Fill the image through the window as a loader does: write 48 KiB, slide three pages on.
  auto map_window = [&](uint16_t first) {
    for (uint8_t i = 0; i < 4; ++i) Map(handle, uint16_t(first + i), i);
  };
  uint32_t address = 0;
  for (uint16_t first = 0; first + 3 < 10; first = uint16_t(first + 3)) {
    map_window(first);
    uint32_t end = first + 4 == 10 ? 4 * kEmsPageSize : 3 * kEmsPageSize + 100;
    for (uint32_t i = (address - first * kEmsPageSize); i < end; ++i, ++address)
      Frame()[i] = uint8_t(address * 7 + (address >> 14));
    address = uint32_t(first + 3) * kEmsPageSize;  // the 100 bytes over are written again
  }
  // A pointer 1,024 bytes before a page end reaches on into the next physical page.
  for (uint32_t start : {kEmsPageSize * 5 - 1024, kEmsPageSize * 2 - 1023}) {
    uint16_t page = uint16_t(start / kEmsPageSize);
    Map(handle, page, 0);
    Map(handle, uint16_t(page + 1), 1);
    const uint8_t* p = Frame() + start % kEmsPageSize;
    for (uint32_t i = 0; i < 2048; ++i) {
      uint32_t a = start + i;
      ASSERT_EQ(p[i], uint8_t(a * 7 + (a >> 14))) << "address " << a;
    }
  }
}

TEST(Ems, ALogicalPageMappedTwiceNeverWritesAStaleCopyBack) {
  host::Options options;
  options.ems_kib = 256;
  test::TestMachine m(options);
  uint16_t handle = Allocate(4);
  Map(handle, 3, 3);
  Frame()[3 * kEmsPageSize] = 0xAA;  // written through physical page 3
  Map(handle, 3, 0);                 // the same page into physical page 0
  EXPECT_EQ(Frame()[0], 0xAA);
  Frame()[0] = 0xBB;  // newer bytes through physical page 0
  Map(handle, 1, 3);  // physical page 3 moves on: it must not store its old copy of page 3
  Map(handle, 2, 0);
  Map(handle, 3, 1);
  EXPECT_EQ(Frame()[kEmsPageSize], 0xBB);
}

// A page moved to another physical page brings the bytes written through the first, and the
// stored page gets them all when the second lets it go.
TEST(Ems, AMovedPageKeepsItsNewestBytesAndStoresThemWhenUnmapped) {
  host::Options options;
  options.ems_kib = 256;
  test::TestMachine m(options);
  uint16_t handle = Allocate(8);
  for (uint16_t page = 0; page < 4; ++page) Map(handle, page, uint8_t(page));
  std::memset(Frame(), 0x11, 4 * kEmsPageSize);
  // The window slides on by three: its last page becomes its first.
  for (uint8_t i = 0; i < 4; ++i) Map(handle, uint16_t(3 + i), i);
  EXPECT_EQ(Frame()[0], 0x11);
  EXPECT_EQ(Frame()[kEmsPageSize - 1], 0x11);
  EXPECT_EQ(Frame()[kEmsPageSize], 0x00) << "page 4 was never written";
  Frame()[7] = 0x22;
  EXPECT_EQ(Int67(0x44, 0xFFFF, handle, 0).ah(), 0);  // physical page 0 lets page 3 go
  Ems& ems = *m.machine().ems();
  for (uint16_t page = 0; page < 3; ++page) EXPECT_EQ(ems.stored_page(handle, page)[9], 0x11);
  const uint8_t* stored = ems.stored_page(handle, 3);
  EXPECT_EQ(stored[0], 0x11);
  EXPECT_EQ(stored[7], 0x22);
  EXPECT_EQ(stored[kEmsPageSize - 1], 0x11);
  // Mapped in again anywhere, it shows them.
  Map(handle, 3, 2);
  EXPECT_EQ(Frame()[2 * kEmsPageSize + 7], 0x22);
  EXPECT_EQ(Frame()[2 * kEmsPageSize + 8], 0x11);
}

TEST(Ems, ErrorsComeBackInAh) {
  host::Options options;
  options.ems_kib = 64;  // four pages
  test::TestMachine m(options);
  EXPECT_EQ(Int67(0x43, 0).ah(), 0x89) << "zero pages";
  EXPECT_EQ(Int67(0x43, 5).ah(), 0x87) << "more than exist";
  uint16_t handle = Allocate(3);
  EXPECT_EQ(Int67(0x43, 2).ah(), 0x88) << "more than are free";
  EXPECT_EQ(Int67(0x44, 3, handle, 0).ah(), 0x8A) << "logical page beyond the handle";
  EXPECT_EQ(Int67(0x44, 0, handle, 4).ah(), 0x8B) << "physical page beyond the frame";
  EXPECT_EQ(Int67(0x44, 0, uint16_t(handle + 1), 0).ah(), 0x83) << "unknown handle";
  EXPECT_EQ(Int67(0x45, 0, uint16_t(handle + 1)).ah(), 0x83);
}

}  // namespace
}  // namespace vistrel::platform
