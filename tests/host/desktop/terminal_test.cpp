// Bytes typed in a terminal become BIOS key codes; Ctrl-C is a break.
#include "host/desktop/terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/scripted_input.h"

namespace vistrel::host {
namespace {

// Runs two sources of input events against a Recorder, which turns each call into a short string
// so that a whole run compares as one vector. DecodeTerminalBytes consumes what it decodes from
// the caller's string, while ScriptedInput releases its events as feed is given later times. Key
// codes are recorded as four hex digits, so 0x1071 reads "1071".
struct Recorder : InputSink {
  std::vector<std::string> events;
  void key(uint16_t code) override {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", code);
    events.emplace_back(text);
  }
  void mouse_press(int button) override { events.push_back(button ? "right" : "left"); }
  void ctrl_break() override { events.push_back("break"); }
};

struct DecodeCase {
  const char* bytes;
  std::vector<std::string> events;
};

class TerminalBytes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(TerminalBytes, BecomeKeyCodes) {
  Recorder r;
  std::string bytes = GetParam().bytes;
  // With true nothing may stay waiting for more bytes: a lone Esc has to come out as 011B.
  DecodeTerminalBytes(bytes, true, r);
  EXPECT_EQ(r.events, GetParam().events);
  EXPECT_TRUE(bytes.empty());
}

// An empty list means the bytes are swallowed without an event. A plain key after a sequence shows
// that decoding resumes right behind its last byte.
INSTANTIATE_TEST_SUITE_P(
    Keys, TerminalBytes,
    ::testing::Values(DecodeCase{"\r", {"1C0D"}}, DecodeCase{"\n", {"1C0D"}},
                      DecodeCase{"\x1b", {"011B"}}, DecodeCase{"\x7f", {"0E08"}},
                      DecodeCase{"\x08", {"2308"}}, DecodeCase{"\x03", {"break"}},
                      DecodeCase{"\x1b[C\x1b[D", {"4D00", "4B00"}}, DecodeCase{"\x1bOC", {"4D00"}},
                      DecodeCase{"\x1b[1;5C+", {"0D2B"}},  // Ctrl-Right is not Right
                      DecodeCase{"\x1b\x1b[Cq", {"011B", "4D00", "1071"}},
                      DecodeCase{"\x1b[3~ ", {"3920"}}, DecodeCase{"\t", {}}));

TEST(TerminalBytesInPieces, AnEscapeSequenceSplitAcrossReadsWaitsForItsEnd) {
  Recorder r;
  std::string bytes = "a\x1b[";
  DecodeTerminalBytes(bytes, false, r);
  EXPECT_EQ(r.events, std::vector<std::string>{"1E61"});
  // The unfinished tail stays in the string, so the next read must be appended to it.
  EXPECT_EQ(bytes, "\x1b[");
  bytes += "C";
  DecodeTerminalBytes(bytes, false, r);
  EXPECT_EQ(r.events, (std::vector<std::string>{"1E61", "4D00"}));
}

TEST(ScriptedInput, EventsComeOnceEachWhenDueInTimeOrder) {
  // Listed out of order on purpose; the two events at 2.0 s must keep their listed order.
  ScriptedInput input({{2.0, ScriptedKind::Key, 0x1071},
                       {0.5, ScriptedKind::MouseRight, 0},
                       {2.0, ScriptedKind::CtrlBreak, 0}});
  Recorder r;
  // One nanosecond before 0.5 s gives nothing; the due time itself counts as due.
  input.feed(499'999'999, r);
  EXPECT_TRUE(r.events.empty());
  input.feed(500'000'000, r);
  EXPECT_EQ(r.events, std::vector<std::string>{"right"});
  EXPECT_EQ(input.next_due_ns(), 2'000'000'000u);
  input.feed(5'000'000'000, r);
  input.feed(6'000'000'000, r);
  EXPECT_EQ(r.events, (std::vector<std::string>{"right", "1071", "break"}));
  EXPECT_EQ(input.remaining(), 0u);
}

}  // namespace
}  // namespace vistrel::host
