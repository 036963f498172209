// How the machine sleeps on the real clock: a host whose input ends a sleep by itself (the
// page) is not woken every few milliseconds during a wait of known length, yet a picture drawn
// just before a long wait still reaches the screen at its field, and the stop time ends it on
// time; a host that must be looked at (a terminal, a window) keeps its look every few
// milliseconds. A rest, where the machine only guesses that the program waits for input, ends
// after a slice on every host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/stdout_console.h"
#include "platform/machine.h"
#include "platform/pc.h"

namespace vistrel::platform {
namespace {

constexpr uint64_t kMs = 1'000'000;

// A real clock that moves only when the machine sleeps or idles, noting each sleep. A key
// scripted "by the user" at a time arrives then: on a host that wakes on input the sleep under
// way ends there, as an event ends the page's; otherwise it waits for the next look.
class SleepingHost : public host::Host, host::Clock, host::HostInput, host::PictureOutput {
 public:
  explicit SleepingHost(bool wakes_on_input) : wakes_on_input_(wakes_on_input) {}

  struct Handed {
    uint64_t stamp_ns;  // the field the picture was stamped with
    uint64_t at_ns;     // when it reached the output
  };
  struct Sleep {
    uint64_t from_ns, until_ns;
    bool operator==(const Sleep&) const = default;
  };
  std::vector<Sleep> sleeps;
  std::vector<Handed> handed;
  std::optional<uint64_t> key_at;
  uint64_t now = 0;

  host::Clock& clock() override { return *this; }
  host::Console& console() override { return console_; }
  host::HostInput& input() override { return *this; }
  host::PictureOutput& pictures() override { return *this; }
  void run_cut_short(uint64_t) override {}

 private:
  bool is_virtual() const override { return false; }
  uint64_t now_ns() const override { return now; }
  void charge(uint64_t) override {}
  void wait_until(uint64_t ns) override {
    sleeps.push_back({now, ns});
    if (wakes_on_input_ && key_at && *key_at > now && *key_at < ns) ns = *key_at;
    now = std::max(now, ns);
  }
  void idle() override { now += 200'000; }

  void poll(host::InputSink& sink) override {
    if (!key_at || *key_at > now) return;
    sink.key(0x1C0D);
    key_at.reset();
  }
  int take_interrupt() override { return 0; }
  bool keys_possible(bool window_counts) const override { return window_counts; }
  bool wakes_on_input() const override { return wakes_on_input_; }

  bool takes_pictures() const override { return true; }
  bool takes_indices() const override { return false; }
  bool shows_titles() const override { return false; }
  void graphics_mode(uint16_t, uint16_t) override {}
  void text_mode(uint64_t) override {}
  void picture(const host::Picture&, uint64_t time_ns) override {
    handed.push_back({time_ns, now});
  }
  void title(const std::string&) override {}

  bool wakes_on_input_;
  host::StdoutConsole console_{true};
};

struct Case {
  const char* host;
  bool wakes_on_input;
};

// INT 33h 05h for `button`, as a player asks for the presses since its last look.
void PollMouse(uint16_t button) {
  Regs mouse;
  mouse.ax = 0x0005;
  mouse.bx = button;
  int86(0x33, mouse);
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.host;
}

class SleepWake : public ::testing::TestWithParam<Case> {
 protected:
  SleepWake() : host(GetParam().wakes_on_input) {}

  // Mode 13h, its first picture on the screen, then a pixel drawn: the time it was drawn.
  uint64_t DrawAfterMode(Machine& m) {
    Regs r;
    r.ax = 0x0013;
    int86(0x10, r);
    m.wait_ms(100);
    EXPECT_EQ(host.handed.size(), 1u) << "the mode's first picture";
    *MK_FP(0xA000, 0) = 15;
    host.sleeps.clear();
    return host.now;
  }
  // The longest sleep the machine asked for.
  uint64_t LongestSleep() const {
    uint64_t longest = 0;
    for (const SleepingHost::Sleep& s : host.sleeps) {
      longest = std::max(longest, s.until_ns - s.from_ns);
    }
    return longest;
  }

  SleepingHost host;
};

TEST_P(SleepWake, APictureDrawnBeforeALongWaitReachesTheScreenAtItsField) {
  Machine m(host::Options{}, host);
  m.install();
  const uint64_t drawn = DrawAfterMode(m);
  m.wait_ms(1000);
  EXPECT_EQ(host.now, drawn + 1000 * kMs);
  ASSERT_EQ(host.handed.size(), 2u) << "the drawn pixel, once";
  const SleepingHost::Handed& pixel = host.handed[1];
  // Fields come 70 times a second: the pixel is shown at the next one.
  EXPECT_GT(pixel.stamp_ns, drawn);
  EXPECT_LT(pixel.stamp_ns, drawn + 15 * kMs);
  if (GetParam().wakes_on_input) {
    EXPECT_EQ(pixel.at_ns, pixel.stamp_ns) << "handed on at the field itself";
    const std::vector<SleepingHost::Sleep> to_the_field_then_the_end = {
        {drawn, pixel.stamp_ns}, {pixel.stamp_ns, drawn + 1000 * kMs}};
    EXPECT_EQ(host.sleeps, to_the_field_then_the_end);
  } else {
    EXPECT_LT(pixel.at_ns - pixel.stamp_ns, 5 * kMs) << "at the first look after the field";
    EXPECT_LE(LongestSleep(), 5 * kMs) << "input looked for every 5 ms";
  }
}

TEST_P(SleepWake, AStoppedMovieTakesAKeyAsItArrives) {
  Machine m(host::Options{}, host);
  m.install();
  const uint64_t drawn = DrawAfterMode(m);
  host.key_at = drawn + 300 * kMs;
  // As a stopped movie looks for its commands: both mouse buttons, then the keyboard. The key
  // ends a rest in a poll of the mouse, and must still be found by the keyboard's.
  Regs r;
  do {
    PollMouse(0);
    PollMouse(1);
    r.ax = 0x0100;
    int86(0x16, r);
  } while (r.zero);
  EXPECT_EQ(r.ax, 0x1C0D);
  const uint64_t taken = host.now;
  ASSERT_EQ(host.handed.size(), 2u) << "the drawn pixel";
  // The movie's polls guess that it waits for input: it rests a slice at a time, and the page's
  // rest ends at the key.
  EXPECT_LE(LongestSleep(), 5 * kMs);
  EXPECT_GE(taken, drawn + 300 * kMs);
  if (GetParam().wakes_on_input) {
    EXPECT_EQ(taken, drawn + 300 * kMs);
  } else {
    EXPECT_LE(taken, drawn + 305 * kMs);
  }
}

TEST_P(SleepWake, AKeyThatEndsARestInAPollOfTheMouseIsFoundByTheKeyboardsPoll) {
  Machine m(host::Options{}, host);
  m.install();
  host.key_at = 300 * kMs;
  // Looking at the mouse alone, the program comes to rest until the key.
  while (host.now < *host.key_at) PollMouse(0);
  // Then it looks at the other button and at the keyboard.
  PollMouse(1);
  Regs r;
  r.ax = 0x0100;
  int86(0x16, r);
  ASSERT_FALSE(r.zero);
  EXPECT_EQ(r.ax, 0x1C0D);
  // A rest is only a guess that the program waits for input: it ends after a slice on every
  // host, or the key would wait for the next input.
  EXPECT_LE(host.now, 310 * kMs) << "within two looks for input";
}

TEST_P(SleepWake, ALongWaitEndsTheRunAtTheStopTime) {
  host::Options options;
  options.stop_after_seconds = 0.5;
  Machine m(options, host);
  m.install();
  EXPECT_THROW(m.wait_ms(5000), RunStopped);
  // A sleep ends at the stop time, not at the look for input or the wait's end after it.
  EXPECT_EQ(host.now, 500 * kMs);
  EXPECT_EQ(m.end_ns(), 500 * kMs);
}

INSTANTIATE_TEST_SUITE_P(Hosts, SleepWake,
                         ::testing::Values(Case{"WokenByInput", true}, Case{"LookedAt", false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.host);
                         });

}  // namespace
}  // namespace vistrel::platform
