// The XMS driver: found through INT 2Fh, blocks allocated and freed, and moves between the
// block and conventional memory described by the 16-byte move record.
#include "platform/xms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pc.h"
#include "platform/runtime.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

FarPtr Entry() {
  Regs r;
  r.ax = 0x4300;
  int86(0x2F, r);
  EXPECT_EQ(r.al(), 0x80);
  r.ax = 0x4310;
  int86(0x2F, r);
  return make_far(r.es, r.bx);
}

Regs Call(FarPtr entry, uint8_t function, uint16_t dx = 0, uint8_t* record = nullptr) {
  Regs r;
  r.set_ah(function);
  r.dx = dx;
  r.buffer = record;
  call_far(entry, r);
  return r;
}

void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> Record(uint32_t length, uint16_t src_handle, uint32_t src_offset,
                            uint16_t dst_handle, uint32_t dst_offset) {
  std::vector<uint8_t> r(16);
  Put32(&r[0], length);
  r[4] = uint8_t(src_handle);
  r[5] = uint8_t(src_handle >> 8);
  Put32(&r[6], src_offset);
  r[10] = uint8_t(dst_handle);
  r[11] = uint8_t(dst_handle >> 8);
  Put32(&r[12], dst_offset);
  return r;
}

TEST(Xms, MovesToTheBlockAndBackThroughConventionalMemory) {
  host::Options options;
  options.xms_kib = 1024;
  test::TestMachine m(options);
  FarPtr entry = Entry();
  Regs query = Call(entry, 0x08);
  EXPECT_EQ(query.ax, 1024);
  Regs alloc = Call(entry, 0x09, 1024);
  ASSERT_EQ(alloc.ax, 1);
  uint16_t handle = alloc.dx;
  EXPECT_EQ(Call(entry, 0x08).ax, 0) << "the whole memory is taken";

  uint8_t* source = farmalloc(70000);
  uint8_t* back = farmalloc(70000);
  ASSERT_NE(source, nullptr);
  for (uint32_t i = 0; i < 70000; ++i) source[i] = uint8_t(i * 13 + (i >> 16));
  // More than 64 KiB in one move, from a seg:off far pointer, to an odd place in the block.
  auto to = Record(70000, 0, make_far(FP_SEG(source), FP_OFF(source)), handle, 12345);
  EXPECT_EQ(Call(entry, 0x0B, 0, to.data()).ax, 1);
  EXPECT_EQ(std::memcmp(m.machine().xms()->block(handle) + 12345, source, 70000), 0);
  auto from = Record(70000, handle, 12345, 0, make_far(FP_SEG(back), FP_OFF(back)));
  EXPECT_EQ(Call(entry, 0x0B, 0, from.data()).ax, 1);
  EXPECT_EQ(std::memcmp(back, source, 70000), 0);

  EXPECT_EQ(Call(entry, 0x0A, handle).ax, 1);
  EXPECT_EQ(Call(entry, 0x08).ax, 1024);
}

TEST(Xms, BadMovesFailWithTheirErrorCodes) {
  host::Options options;
  options.xms_kib = 64;
  options.dos_kib = 128;
  test::TestMachine m(options);
  FarPtr entry = Entry();
  uint16_t handle = Call(entry, 0x09, 64).dx;
  uint8_t* buffer = farmalloc(4096);
  FarPtr conv = make_far(FP_SEG(buffer), FP_OFF(buffer));
  struct Case {
    std::vector<uint8_t> record;
    uint8_t error;
  };
  const Case cases[] = {
      {Record(3, 0, conv, handle, 0), 0xA7},                 // odd length
      {Record(2, uint16_t(handle + 1), 0, 0, conv), 0xA3},   // unknown source handle
      {Record(2, 0, conv, uint16_t(handle + 1), 0), 0xA5},   // unknown destination handle
      {Record(4, handle, 65534, 0, conv), 0xA4},             // past the end of the block
      {Record(2, 0, conv, handle, 65536), 0xA6},             // starts past the end
      {Record(2, 0, make_far(0xB000, 0), handle, 0), 0xA4},  // nothing at that address
      // Runs past the end of conventional memory.
      {Record(64, 0, make_far(0x1000 + 128 * 64 - 2, 0), handle, 0), 0xA4},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> record = c.record;
    Regs r = Call(entry, 0x0B, 0, record.data());
    EXPECT_EQ(r.ax, 0);
    EXPECT_EQ(r.bl(), c.error);
  }
  EXPECT_EQ(Call(entry, 0x0A, uint16_t(handle + 1)).bl(), 0xA2);
  EXPECT_EQ(Call(entry, 0x09, 1).bl(), 0xA0) << "nothing left to allocate";
}

TEST(Xms, SizesAboveSixteenBitsAreReportedAsTheLargestCount) {
  test::TestMachine m;  // 65,536 KiB by default
  FarPtr entry = Entry();
  EXPECT_EQ(Call(entry, 0x08).ax, 0xFFFF);
  Regs alloc = Call(entry, 0x09, 0xFFFF);
  EXPECT_EQ(alloc.ax, 1);
}

TEST(Xms, AbsentWhenConfiguredOff) {
  host::Options options;
  options.xms_kib = 0;
  test::TestMachine m(options);
  Regs r;
  r.ax = 0x4300;
  int86(0x2F, r);
  EXPECT_NE(r.al(), 0x80);
}

}  // namespace
}  // namespace vistrel::platform
