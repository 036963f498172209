#include "input/timer.h"

#include <gtest/gtest.h>

#include "input/fake_bios.h"

namespace vistrel {
namespace {

struct TimerCase {
  const char* name;
  uint16_t ticks_before;  // tick count low word read before the PIT latch
  uint16_t count;         // the latched count of channel 0
  uint16_t ticks_after;   // tick count low word read after it
  uint32_t expected;
};

TEST(GetTimer, CombinesTickCountAndPitCountConsistently) {
  const TimerCase cases[] = {
      {"tick just begun (count reloaded)", 5, 0, 5, 5u * 65536},
      {"one clock into the tick", 5, 65535, 5, 5u * 65536 + 1},
      {"end of the tick", 5, 1, 5, 5u * 65536 + 65535},
      {"highest tick word", 0xFFFF, 0x8000, 0xFFFF, 0xFFFF8000u},
      // The tick count moved on between the reads; the counter tells where the latch fell.
      {"tick passed before the latch", 5, 65000, 6, 6u * 65536 + 536},
      {"tick passed after the latch", 5, 100, 6, 5u * 65536 + 65436},
      {"tick word wrapped before the latch", 0xFFFF, 65000, 0, 536},
      {"tick word wrapped after the latch", 0xFFFF, 100, 0, 0xFFFF0000u + 65436},
  };
  for (const TimerCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::FakeBios bios;
    bios.pit_count = c.count;
    // Whatever the number of reads, later ones see the later tick.
    bios.tick_reads = {c.ticks_before, c.ticks_after, c.ticks_after, c.ticks_after};
    EXPECT_EQ(Get_Timer(), c.expected);
    EXPECT_FALSE(bios.latched) << "both bytes of the latched count are read";
  }
}

}  // namespace
}  // namespace vistrel
