// When the picture of a field is taken: as the beam starts showing it, at the end of the
// vertical blank, with what the program wrote up to then; and, at a mode set or the end of the
// run, the picture the field under way owes the screen.
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "adapter_fixture.h"
#include "support/test_machine.h"

namespace vistrel::adapter_test {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t STATUS = 0x3DA, CRTC = 0x3D4;

struct ModeTiming {
  const char* name;
  uint16_t ax, bx;
  double field_ms;  // one frame period
  double blank_ms;  // from the start of a retrace to the first line of the next field
};
// The CRT timing of the two families of modes: 449 lines at 70 Hz with the retrace at line 412,
// 525 lines at 60 Hz with the retrace at line 490; the beam is back at line 0 after the total.
const ModeTiming kModes[] = {
    {"320x200", 0x0013, 0, 1000.0 / 70, 1000.0 / 70 * (449 - 412) / 449},
    {"640x480", 0x4F02, 0x0101, 1000.0 / 60, 1000.0 / 60 * (525 - 490) / 525},
};

class FieldPictureTest : public AdapterTest {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vistrel_field_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override {
    AdapterTest::TearDown();
    fs::remove_all(dir);
  }

  void Start(const ModeTiming& mode) {
    screen_log = {};
    Attach({}, true, std::make_unique<host::FrameWriter>(dir.string()));
    int10(mode.ax, mode.bx);
    NextField();
  }
  // Polls the status register as a program does until a retrace begins; its time in ms.
  double WaitRetraceStart() {
    while (in(STATUS)&8) {
    }
    while (!(in(STATUS)&8)) {
    }
    return Ms();
  }
  double Ms() const { return double(clock->now_ns()) / 1e6; }
  // Colour 1 as (r, g, b), 6-bit.
  void SetColour1(uint8_t r, uint8_t g, uint8_t b) {
    out(0x3C8, 1);
    out(0x3C9, r);
    out(0x3C9, g);
    out(0x3C9, b);
  }
  // The times in frames.log, in ms.
  std::vector<double> Stamps() {
    std::istringstream log(test::ReadTextFile((dir / "frames.log").string()));
    std::vector<double> stamps;
    std::string number;
    double ms;
    std::string rest;
    while (log >> number >> ms && std::getline(log, rest)) stamps.push_back(ms);
    return stamps;
  }
  // Red of the top left pixel of the last picture the screen was given.
  int LastRed() const { return screen_log.shown.empty() ? -1 : screen_log.shown.back().rgb[0]; }

  fs::path dir;
};

// The palette written in the retrace and the picture drawn right after it are seen together,
// from the field that follows, stamped as the beam starts showing it; what comes after that
// moment waits for the next field.
TEST_F(FieldPictureTest, TheFieldShowsWhatWasWrittenBeforeItsFirstLine) {
  for (const ModeTiming& mode : kModes) {
    SCOPED_TRACE(mode.name);
    Start(mode);
    const size_t before = screen_log.shown.size();
    ASSERT_EQ(Stamps().size(), before);

    const double retrace = WaitRetraceStart();
    SetColour1(63, 0, 0);
    video()[0] = 1;
    NextField();
    ASSERT_EQ(screen_log.shown.size(), before + 1) << "palette and pixels in one picture";
    EXPECT_EQ(LastRed(), 255);
    std::vector<double> stamps = Stamps();
    ASSERT_EQ(stamps.size(), before + 1);
    // The retrace was seen within a port access of its start.
    EXPECT_NEAR(stamps.back(), retrace + mode.blank_ms, 0.002);

    // A colour written once the field is under way shows from the next field on.
    SetColour1(31, 0, 0);
    const double written = Ms();
    NextField();
    ASSERT_EQ(screen_log.shown.size(), before + 2);
    EXPECT_EQ(LastRed(), 31 << 2 | 31 >> 4);
    stamps = Stamps();
    EXPECT_NEAR(stamps.back() - stamps[stamps.size() - 2], mode.field_ms, 0.002);
    EXPECT_GT(stamps.back(), written);
  }
}

// A program that draws in the retrace and then waits (a hold, a pause for a key) makes no access
// while the beam starts the next field; the wait's look for input hands that picture on, with
// the field's own stamp, instead of leaving it until the wait ends.
TEST_F(FieldPictureTest, AFieldThatStartsDuringAWaitIsShownWhenTheWaitLooksForInput) {
  struct NoInput : host::InputSink {
    void key(uint16_t) override {}
    void mouse_press(int) override {}
    void ctrl_break() override {}
  } sink;
  Start(kModes[0]);
  const size_t before = screen_log.shown.size();
  const double retrace = WaitRetraceStart();
  SetColour1(63, 0, 0);
  video()[0] = 1;
  clock->set(clock->now_ns() + 5'000'000);
  adapter->pump(sink);
  ASSERT_EQ(screen_log.shown.size(), before + 1);
  EXPECT_EQ(LastRed(), 255);
  EXPECT_NEAR(Stamps().back(), retrace + kModes[0].blank_ms, 0.002);
}

// The start address is taken over as the retrace begins: a page flipped during the blank after
// it is not seen before the field after the next retrace, also when time jumps over both.
TEST_F(FieldPictureTest, StartAddressWrittenInTheBlankWaitsForTheNextRetrace) {
  for (bool jump : {false, true}) {
    SCOPED_TRACE(jump ? "one jump of time" : "field by field");
    Start(kModes[0]);
    // The unchained layout, page 1 (offset 16,000) in colour 1, colour 1 white.
    Unchain(0x0F);
    std::fill(video(16000), video(32000), 1);
    SetColour1(63, 63, 63);
    NextField();
    const size_t before = screen_log.shown.size();
    EXPECT_EQ(LastRed(), 0) << "page 0 is shown";

    const double retrace = WaitRetraceStart();
    out(CRTC, 0x0C);
    out(CRTC + 1, 0x3E);
    out(CRTC, 0x0D);
    out(CRTC + 1, 0x80);
    if (jump) {
      clock->set(clock->now_ns() + 1'000'000'000);
      adapter->tick();
    } else {
      NextField();
      EXPECT_EQ(screen_log.shown.size(), before) << "the old page still shows";
      NextField();
    }
    ASSERT_EQ(screen_log.shown.size(), before + 1);
    EXPECT_EQ(LastRed(), 255);
    EXPECT_NEAR(Stamps().back(), retrace + kModes[0].field_ms + kModes[0].blank_ms, 0.002);
  }
}

// Drawn after the last field and followed at once by a mode set or by the end of the run: the
// picture is handed on then, stamped with that moment, before the screen changes.
TEST_F(FieldPictureTest, ModeSetAndEndOfRunTakeThePictureStillOwed) {
  struct Case {
    const char* name;
    uint16_t ax, bx;  // the mode set that follows, ax 0 for the end of the run
  };
  for (const Case& c : {Case{"text mode", 0x0003, 0}, Case{"same mode", 0x0013, 0},
                        Case{"VESA mode", 0x4F02, 0x0101}, Case{"end of the run", 0, 0}}) {
    SCOPED_TRACE(c.name);
    Start(kModes[0]);
    const size_t before = screen_log.shown.size();
    SetColour1(63, 0, 0);
    std::fill(video(0), video(64000), 1);
    const double drawn = Ms();
    if (c.ax != 0) {
      int10(c.ax, c.bx);
    } else {
      adapter->take_owed_picture();
    }
    ASSERT_EQ(screen_log.shown.size(), before + 1);
    const host::Picture& owed = screen_log.shown.back();
    EXPECT_EQ(owed.width, 320);
    EXPECT_EQ(std::count(owed.rgb.begin(), owed.rgb.end(), 255), 320 * 200);
    const std::vector<double> stamps = Stamps();
    ASSERT_EQ(stamps.size(), before + 1);
    EXPECT_NEAR(stamps.back(), drawn, double(platform::kBiosCallNs) / 1e6 + 0.001)
        << "stamped as the mode set or the end came, no field in between";
    if (c.ax == 0 || c.ax == 0x0003) {
      adapter->take_owed_picture();
      EXPECT_EQ(Stamps().size(), before + 1) << "nothing more is owed";
    }
  }
}

// A mode set restarts the beam: what is drawn before its first field and then replaced by
// another mode set was never on the screen, and nothing of it is owed.
TEST_F(FieldPictureTest, NothingIsOwedBeforeTheFirstFieldOfAMode) {
  Start(kModes[0]);
  const size_t before = screen_log.shown.size();
  int10(0x0013);
  SetColour1(63, 0, 0);
  std::fill(video(0), video(64000), 1);
  int10(0x0003);
  EXPECT_EQ(screen_log.shown.size(), before);
}

}  // namespace
}  // namespace vistrel::adapter_test
