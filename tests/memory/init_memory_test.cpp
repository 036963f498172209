// Init_Memory's choice between EMS and DOS memory, the work buffers and the XMS block, and its
// failures.
#include <cstdlib>
#include <string>

#include "control/fatal_error.h"
#include "memory/memory_fixture.h"
#include "platform/runtime.h"
#include "support/run_program.h"

namespace vistrel::test {
namespace {

constexpr uint32_t RESERVE = 20000;

struct ChoiceCase {
  const char* name;
  uint32_t ems_kib, dos_kib, xms_kib;
  uint16_t dos_mode;
  uint16_t xms_present;
};

class ChoiceTest : public MemoryTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChoiceTest, EmsOnlyWhenAtLeastAsLargeAsDosMemoryAndXmsOnlyWithDosMemory) {
  const ChoiceCase& c = GetParam();
  Boot(c.ems_kib, c.dos_kib, c.xms_kib);
  const uint32_t heap = platform::farcoreleft();
  ASSERT_EQ(Init_Memory(), 0);
  EXPECT_EQ(dos_memory_flag, c.dos_mode);
  EXPECT_EQ(XMS_Driver_Present, c.xms_present);
  EXPECT_EQ(XMS_Size, c.xms_present ? c.xms_kib : 0);
  ASSERT_NE(work_buffer, nullptr);
  ASSERT_NE(work_buffer2, nullptr);
  EXPECT_EQ(platform::FP_OFF(work_buffer), 0) << "paragraph aligned";
  EXPECT_EQ(platform::FP_OFF(work_buffer2), 0);
  if (c.dos_mode) {
    // Reserve, alignment and the first work buffer come off the usable size.
    EXPECT_EQ(dos_memory_avail, heap - RESERVE - 16 - 65536);
    EXPECT_EQ(dos_memory, work_buffer + 65536);
    EXPECT_EQ(work_buffer2, dos_memory) << "the second buffer is the image area's first 64 KiB";
  } else {
    EXPECT_EQ(dos_memory_avail, heap - RESERVE);
    EXPECT_GE(std::abs(work_buffer2 - work_buffer), 65536) << "two separate buffers";
    EXPECT_EQ(EMS_segment, 0xD000);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChoiceTest,
                         ::testing::Values(ChoiceCase{"EmsLarger", 1024, 420, 4096, 0, 0},
                                           ChoiceCase{"EmsSmaller", 256, 420, 4096, 1, 1},
                                           ChoiceCase{"NoEms", 0, 420, 4096, 1, 1},
                                           ChoiceCase{"NoEmsNoXms", 0, 420, 0, 1, 0},
                                           ChoiceCase{"Defaults", 65536, 560, 65536, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The free far heap is trimmed with a first allocation so that the usable DOS memory (heap less
// the reserve) lands exactly where a case wants it.
void TrimHeapTo(uint32_t free_bytes) {
  const uint32_t take = platform::farcoreleft() - free_bytes;
  ASSERT_NE(platform::farmalloc(take), nullptr);
  ASSERT_EQ(platform::farcoreleft(), free_bytes);
}

TEST_F(MemoryTest, FreeEmsExactlyEqualToUsableDosMemoryChoosesEms) {
  struct Case {
    uint32_t ems_kib;
    uint16_t dos_mode;
  } cases[] = {{24 * 16, 0}, {23 * 16, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ems_kib);
    ResetMemory();
    Boot(c.ems_kib, 420, 0);
    TrimHeapTo(24 * 16384 + RESERVE);
    ASSERT_EQ(Init_Memory(), 0);
    EXPECT_EQ(dos_memory_flag, c.dos_mode);
  }
}

TEST_F(MemoryTest, DosMemoryBelowTheMinimumAfterTheReserveFails) {
  struct Case {
    uint32_t usable;
    int code;
  } cases[] = {{150000, 0}, {149984, ERR_DOS_MEMORY}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usable);
    ResetMemory();
    Boot(0, 200, 0);
    TrimHeapTo(c.usable + RESERVE);
    EXPECT_EQ(Init_Memory(), c.code);
  }
}

TEST_F(MemoryTest, EmsModeNeedsRoomForBothWorkBuffers) {
  for (uint32_t dos_kib : {64u, 100u}) {  // neither buffer fits; only the first fits
    SCOPED_TRACE(dos_kib);
    ResetMemory();
    Boot(1024, dos_kib, 0);
    EXPECT_EQ(Init_Memory(), ERR_DOS_MEMORY);
  }
  ResetMemory();
  Boot(1024, 140, 0);
  EXPECT_EQ(Init_Memory(), 0) << "two buffers of 64 KiB and 16 bytes fit into 140 KiB";
  EXPECT_EQ(dos_memory_flag, 0);
}

TEST_F(MemoryTest, AHeapSmallerThanTheReserveFailsInsteadOfWrapping) {
  Boot(0, 16, 0);
  EXPECT_EQ(Init_Memory(), ERR_DOS_MEMORY);
  EXPECT_EQ(dos_memory_avail, 0u);
}

TEST_F(MemoryTest, EmsDriverThatFailsItsQueriesIsFatalButAMissingOneIsNot) {
  struct Case {
    const char* name;
    uint8_t failing;  // the first function that answers with an error
    int code;
    uint16_t dos_mode;
  } cases[] = {{"status", 0x40, 0, 1},
               {"page frame", 0x41, ERR_EMS_FAILED, 0},
               {"free pages", 0x42, ERR_EMS_FAILED, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMemory();
    Boot(1024, 420, 0);
    m().pc().set_interrupt(0x67, [failing = c.failing](platform::Regs& r) {
      const uint8_t function = r.ah();
      r.set_ah(function >= failing ? 0x80 : 0x00);
      if (function == 0x41) r.bx = 0xD000;
      if (function == 0x42) r.bx = 64;
    });
    EXPECT_EQ(Init_Memory(), c.code);
    if (c.code == 0) {
      EXPECT_EQ(dos_memory_flag, c.dos_mode);
    }
  }

  ResetMemory();
  Boot(1024, 420, 0);
  m().pc().set_vector(0x67, platform::make_far(0x0000, 0x0000));  // no driver name there
  EXPECT_EQ(Init_Memory(), 0);
  EXPECT_EQ(dos_memory_flag, 1);
}

TEST_F(MemoryTest, FailedXmsAllocationLeavesNoXms) {
  Boot(0, 420, 4096);
  m().pc().set_far_entry(platform::kXmsEntry, [](platform::Regs& r) {
    if (r.ah() == 0x08) r.ax = 4096;
    if (r.ah() == 0x09) r.ax = 0;  // allocation refused
  });
  ASSERT_EQ(Init_Memory(), 0);
  EXPECT_EQ(XMS_Driver_Present, 0);
  EXPECT_EQ(XMS_Size, 0);
}

// Start-up as the program does it: a failed Init_Memory ends the run with its code and message,
// with or without EMS (in EMS mode the second work buffer is what does not fit).
TEST_F(MemoryTest, TooLittleDosMemoryEndsWithCodeOneAndItsMessage) {
  for (uint32_t ems_kib : {0u, 65536u}) {
    SCOPED_TRACE(ems_kib);
    ResetMemory();
    Boot(ems_kib, 100, 65536);
    int status = -1;
    try {
      const int code = Init_Memory();
      if (code != 0) Fatal_Error(code);
    } catch (const ProgramExit& e) {
      status = e.code;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(machine->console_output(), "Requires at least 200K of DOS memory for operation.\n");
  }
}

// The whole program, started with too little conventional memory, with and without EMS.
TEST(MemoryProgramTest, DosBelowTheMinimumEndsWithCodeOneAndItsMessage) {
  for (const char* ems : {"--ems=0", "--ems=65536"}) {
    SCOPED_TRACE(ems);
    const ProgramResult r =
        RunVistrel({"--headless", "--virtual-clock", "--dos=100", ems, "DEMO.FLI"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "Requires at least 200K of DOS memory for operation.\n");
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
}  // namespace vistrel::test
