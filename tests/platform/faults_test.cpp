// Injected faults: only the armed call of its kind fails, in the way a disk or a full memory
// would make it fail; the calls around it work.
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos.h"
#include "platform/pc.h"
#include "platform/runtime.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

class Faults : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("f.bin", std::string(100, 'x'));
    dir.enter();
  }
  platform::Faults& faults() { return machine.machine().faults(); }
  test::TestMachine machine;
  test::TempDir dir;
};

TEST_F(Faults, TheArmedOpenFailsWithAccessDeniedAndTheNextWorks) {
  faults().arm(FaultKind::Open, 2);
  const int first = DosOpen("f.bin", 0);
  EXPECT_GE(first, 0);
  EXPECT_EQ(DosOpen("f.bin", 0), -1);
  EXPECT_EQ(errno, 5);
  const int third = DosOpen("f.bin", 0);
  EXPECT_GE(third, 0);
  DosClose(first);
  DosClose(third);
}

TEST_F(Faults, ReadsAndWritesGoShortAndSeeksFail) {
  const int h = DosOpen("f.bin", 2);
  ASSERT_GE(h, 0);
  uint8_t buffer[40] = {};
  faults().arm(FaultKind::Read, 1);
  EXPECT_EQ(DosRead(h, buffer, 40), 20);
  EXPECT_EQ(DosRead(h, buffer, 40), 40) << "only the armed call";
  faults().arm(FaultKind::Seek, 1);
  EXPECT_EQ(DosSeek(h, 0, 0), -1);
  EXPECT_EQ(errno, 25);
  EXPECT_EQ(DosSeek(h, 0, 2), 100);
  faults().arm(FaultKind::Write, 1);
  EXPECT_EQ(DosWrite(h, buffer, 9), 4) << "half, as on a full disk";
  EXPECT_EQ(DosSeek(h, 0, 2), 104);
  DosClose(h);
}

TEST_F(Faults, AllocationsFailInDosMemoryEmsAndXms) {
  faults().arm(FaultKind::Allocate, 1);
  EXPECT_EQ(farmalloc(1000), nullptr);
  EXPECT_NE(farmalloc(1000), nullptr);

  Regs ems;
  ems.set_ah(0x43);
  ems.bx = 1;
  faults().arm(FaultKind::Allocate, 1);
  int86(0x67, ems);
  EXPECT_NE(ems.ah(), 0) << "EMS refuses the pages";

  Regs xms;
  xms.set_ah(0x09);
  xms.dx = 16;
  faults().arm(FaultKind::Allocate, 1);
  call_far(kXmsEntry, xms);
  EXPECT_EQ(xms.ax, 0) << "XMS refuses the block";
  xms = Regs{};
  xms.set_ah(0x09);
  xms.dx = 16;
  call_far(kXmsEntry, xms);
  EXPECT_EQ(xms.ax, 1);
  EXPECT_EQ(faults().calls(FaultKind::Allocate), 5u);
}

// A full disk stays full: the write that fills it stores half, every write after it nothing,
// until the fault is disarmed.
TEST_F(Faults, AFullDiskStaysFullUntilDisarmed) {
  const int h = DosOpen("f.bin", 2);
  ASSERT_GE(h, 0);
  const uint8_t buffer[40] = {};
  ASSERT_EQ(DosSeek(h, 0, 2), 100);
  faults().arm_from(FaultKind::Write, 2);
  EXPECT_EQ(DosWrite(h, buffer, 10), 10);
  EXPECT_EQ(DosWrite(h, buffer, 10), 5);
  EXPECT_EQ(DosWrite(h, buffer, 10), 0);
  EXPECT_EQ(DosWrite(h, buffer, 10), 0);
  EXPECT_EQ(faults().failures(FaultKind::Write), 3u);
  faults().arm_from(FaultKind::Write, 0);
  EXPECT_EQ(DosWrite(h, buffer, 10), 10);
  EXPECT_EQ(DosSeek(h, 0, 2), 125);
  DosClose(h);
}

}  // namespace
}  // namespace vistrel::platform
