#include "adapter_fixture.h"

namespace vistrel::adapter_test {
namespace {

constexpr uint16_t STATUS = 0x3DA, CRTC = 0x3D4;

class RetraceTest : public AdapterTest {
 protected:
  // Polls the status register for one emulated second and reports the retraces it saw.
  struct Seen {
    int starts = 0;
    uint64_t longest_ns = 0;
    uint64_t first_start_ns = 0, second_start_ns = 0;
  };
  Seen PollOneSecond() {
    Seen s;
    const uint64_t end = clock->now_ns() + 1'000'000'000ull;
    bool was = (in(STATUS)&8) != 0;
    uint64_t since = clock->now_ns();
    while (clock->now_ns() < end) {
      const bool now = (in(STATUS)&8) != 0;
      if (now && !was) {
        ++s.starts;
        since = clock->now_ns();
        if (s.starts == 1) s.first_start_ns = since;
        if (s.starts == 2) s.second_start_ns = since;
      }
      if (!now && was) s.longest_ns = std::max(s.longest_ns, clock->now_ns() - since);
      was = now;
    }
    return s;
  }
};

TEST_F(RetraceTest, RetraceBitFollowsTheClockAtTheModesFrameRate) {
  struct Case {
    const char* name;
    uint16_t ax, bx;
    int rate;
  };
  for (const Case& c : {Case{"text", 0x0003, 0, 70}, Case{"320x200", 0x0013, 0, 70},
                        Case{"640x480", 0x4F02, 0x0101, 60}}) {
    SCOPED_TRACE(c.name);
    Attach();
    int10(c.ax, c.bx);
    const Seen s = PollOneSecond();
    EXPECT_NEAR(s.starts, c.rate, 1);
    const double period = 1e9 / c.rate;
    EXPECT_NEAR(double(s.second_start_ns - s.first_start_ns), period, 2 * BUS_NS);
    // A retrace lasts a few scan lines: long enough to be seen, far shorter than a frame.
    EXPECT_GT(s.longest_ns, 20 * BUS_NS);
    EXPECT_LT(double(s.longest_ns), period / 20);
  }
}

TEST_F(RetraceTest, WithoutRetraceSignalTheBitNeverChanges) {
  host::Options o;
  o.retrace = false;
  Attach(o);
  int10(0x0013);
  EXPECT_EQ(PollOneSecond().starts, 0);
}

TEST_F(RetraceTest, StartAddressTakesEffectAtTheNextRetrace) {
  Attach();
  int10(0x0013);
  // The unchained two-page layout: page 0 black, page 1 (offset 16,000) colour 1 in plane 2.
  Unchain(0x04);
  std::fill(video(16000), video(32000), 1);
  out(0x3C8, 1);
  for (int i = 0; i < 3; ++i) out(0x3C9, 63);
  NextField();
  auto pixel = [&](int x, int y) { return Picture().rgb[(size_t(y) * 320 + x) * 3]; };
  EXPECT_EQ(pixel(2, 0), 0);

  out(CRTC, 0x0C);
  out(CRTC + 1, 0x3E);
  out(CRTC, 0x0D);
  out(CRTC + 1, 0x80);
  EXPECT_EQ(pixel(2, 0), 0) << "the new start shows only from the next retrace";
  NextField();
  // Plane 2 holds columns 2, 6, 10, ... of every row of the page.
  for (auto [x, y] : {std::pair{2, 0}, {6, 0}, {318, 199}}) EXPECT_EQ(pixel(x, y), 255);
  for (auto [x, y] : {std::pair{0, 0}, {3, 0}, {317, 199}}) EXPECT_EQ(pixel(x, y), 0);
}

TEST_F(RetraceTest, ReadingStatusResetsTheAttributeFlipFlopAndIndexBit5Blanks) {
  Attach();
  int10(0x0013);
  out(0x3C8, 0);
  for (int i = 0; i < 3; ++i) out(0x3C9, 63);
  EXPECT_EQ(Picture().rgb[0], 255);
  in(STATUS);
  out(0x3C0, 0x00);  // index write, bit 5 clear: blank
  EXPECT_EQ(Picture().rgb[0], 0);
  out(0x3C0, 0x20);  // data write (the flip-flop moved on): still blank
  EXPECT_EQ(Picture().rgb[0], 0);
  in(STATUS);
  out(0x3C0, 0x20);  // index again: shown
  EXPECT_EQ(Picture().rgb[0], 255);
}

TEST_F(RetraceTest, RealClockSleepsWhileAChangeIsFarAndSpinsWhenItIsNear) {
  Attach({}, false, nullptr, /*virtual_clock=*/false);
  int10(0x0013);
  const auto& status = card().status;
  // Far from the next retrace: a spinning reader sleeps now and then.
  clock->set(status.next_change(clock->now_ns()) + status.retrace_ns() + 1000);
  for (int i = 0; i < 1000; ++i) in(STATUS);
  EXPECT_GT(clock->idles, 0);
  // Within the last stretch before it: no sleeping, so the retrace is met on time.
  const int before = clock->idles;
  const uint64_t start = status.next_change(clock->now_ns());
  clock->set(start - 200'000);
  for (int i = 0; i < 150; ++i) in(STATUS);
  EXPECT_EQ(clock->idles, before);
}

TEST_F(RetraceTest, RealClockReportsARetraceThatASleepJumpedOver) {
  Attach({}, false, nullptr, /*virtual_clock=*/false);
  int10(0x0013);
  const auto& status = card().status;
  const uint64_t start = status.next_change(clock->now_ns());
  clock->set(start - 5000);
  EXPECT_EQ(in(STATUS)&8, 0);
  clock->set(start + status.retrace_ns() + 5000);  // slept through the whole retrace
  const uint64_t woke = clock->now_ns();
  EXPECT_EQ(in(STATUS)&8, 8);
  // The retrace is taken to begin at that read, so that what the program writes in answer is
  // what the next field shows: it lasts its length from there, the next one a period later.
  clock->set(woke + status.retrace_ns() + 5000);
  EXPECT_EQ(in(STATUS)&8, 0);
  const uint64_t next = status.next_start_after(clock->now_ns());
  EXPECT_GE(next, woke + status.period_ns());
  EXPECT_LE(next, woke + status.period_ns() + 5000);
}

}  // namespace
}  // namespace vistrel::adapter_test
