/*
 * Feeds parameter texts to Parse_Parameters and checks the global PlayParams record, the chosen
 * videoMode, or the exit code and message of a rejected text. The fixture resets the globals
 * before each test, and the table loops renew what a case depends on. Parse_Number and
 * Parse_Integer are also tested alone, with the distance the cursor moves, because the parser goes
 * on reading from where they stop. The parser writes into its text, so each case is given a
 * writable copy.
 */
#include "control/play_params.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "control/fatal_error.h"
#include "control/program_state.h"
#include "display/svga.h"
#include "display/video_mode.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

// The value that a hold takes when its letter has no number: "H" must give header = U, while "H5"
// gives 5.
constexpr float U = HOLD_UNTIL_KEY;

// The expected record: the program's own, whose defaults are the reset values.
using Fields = PlayParamsRecord;

// Compares all eight fields, so a parameter that also changes a field it should not touch fails as
// well. A field added to the record needs a line here, or its errors go unseen.
void ExpectFields(const Fields& want) {
  EXPECT_EQ(PlayParams.keep, want.keep);
  EXPECT_FLOAT_EQ(PlayParams.speed, want.speed);
  EXPECT_FLOAT_EQ(PlayParams.header, want.header);
  EXPECT_FLOAT_EQ(PlayParams.pause, want.pause);
  EXPECT_EQ(PlayParams.loop_count, want.loop_count);
  EXPECT_EQ(PlayParams.repeat, want.repeat);
  EXPECT_FLOAT_EQ(PlayParams.fadein, want.fadein);
  EXPECT_FLOAT_EQ(PlayParams.fadeout, want.fadeout);
}

class ParseParameters : public ::testing::Test {
 protected:
  // The machine member already exists when these resets run.
  void SetUp() override {
    ResetPlayParams();
    ResetProgramState();
    ResetFatalError();
    ResetVideoMode();
    ResetSVGA();
  }
  test::TestMachine machine;
};

struct GoodCase {
  const char* text;
  // The loop count that stays when the text has neither L nor R. A bare "L" overrides it: with a
  // default of 1 it still gives 0.
  int16_t default_loop;
  // Fields left out of the initialiser keep their reset values. Speed is stored inverted: "S2"
  // gives 1/2 = 0.5 and "S.5" gives 2, but "S0" stays 0. A hold of 1500 is cut to 999, while
  // 999.99 passes unchanged.
  Fields want;
};

// Fields: keep, speed, header, pause, loop_count, repeat, fadein, fadeout.
const GoodCase kGood[] = {
    {"", 0, {}},
    {"", 1, {.loop_count = 1}},
    {" \t ", 1, {.loop_count = 1}},
    {"h5", 0, {.header = 5}},
    {"H", 0, {.header = U}},
    {"HK", 0, {.keep = 1, .header = U}},
    {"H 5", 0, {.header = 5}},
    {"HEADER2.5", 0, {.header = 2.5f}},
    {"head3", 0, {.header = 3}},
    {"P", 0, {.pause = U}},
    {"P1500", 0, {.pause = 999}},
    {"P999.99", 0, {.pause = 999.99f}},
    {"P.", 0, {.pause = 0}},
    {"P5.", 0, {.pause = 5}},
    {"pause.25", 0, {.pause = 0.25f}},
    {"P00000000000000000000000000000000000000000000000000007", 0, {.pause = 7}},
    {"P1"
     "0000000000000000000000000000000000000000000000000000",
     0,
     {.pause = 999}},
    {"S2", 0, {.speed = 0.5f}},
    {"S.5", 0, {.speed = 2}},
    {"S", 0, {.speed = 1}},
    {"S0", 0, {.speed = 0}},
    {"speed4", 0, {.speed = 0.25f}},
    {"L", 1, {.loop_count = 0}},
    {"L5", 1, {.loop_count = 5}},
    {"LOOP 7", 0, {.loop_count = 7}},
    {"L32767", 0, {.loop_count = 32767}},
    {"R3", 0, {.loop_count = 3, .repeat = 1}},
    {"repeat2", 1, {.loop_count = 2, .repeat = 1}},
    {"I", 0, {.fadein = 1}},
    {"O", 0, {.fadeout = 1}},
    {"I2.5 O.5", 0, {.fadein = 2.5f, .fadeout = 0.5f}},
    {"FADEIN2 FADEOUT3", 0, {.fadein = 2, .fadeout = 3}},
    {"fadein", 0, {.fadein = 1}},
    {"F2", 0, {.fadeout = 2}},
    {"-K -H2", 0, {.keep = 1, .header = 2}},
    {"KH5P3", 0, {.keep = 1, .header = 5, .pause = 3}},
    {"KEEPH", 0, {.keep = 1, .header = U}},
    {"\tk\th5 ", 0, {.keep = 1, .header = 5}},
    {"X640 Y480", 0, {}},
    {"K L2 O1 P4 S2 I3 H1",
     1,
     {.keep = 1,
      .speed = 0.5f,
      .header = 1,
      .pause = 4,
      .loop_count = 2,
      .fadein = 3,
      .fadeout = 1}},
};

TEST_F(ParseParameters, GoodTextsFillTheRecord) {
  for (const GoodCase& c : kGood) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    ResetPlayParams();
    PlayParams.keep = 1;  // left over from an earlier item: the parse starts afresh
    PlayParams.pause = 9;
    default_loop = c.default_loop;
    std::string text = c.text;
    // With a fallback mode of 0, a text such as "X640 Y480" is accepted and leaves the record at
    // its reset values.
    Parse_Parameters(text.data(), 0);
    ExpectFields(c.want);
    EXPECT_EQ(param_error, 0);
  }
  EXPECT_EQ(machine.console_output(), "");
}

TEST_F(ParseParameters, TextIsUpperCasedInPlaceAndParsesAlikeEveryTime) {
  // The last parameter is bad on purpose: the X behind it must be upper-cased too, so the
  // conversion covers the whole text and not just the part that was accepted. The second pass
  // parses text that is already in capitals.
  char text[] = "fadein2 fadeout3 h-5x";
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_THROW(Parse_Parameters(text, 0), ProgramExit);
    EXPECT_STREQ(text, "FADEIN2 FADEOUT3 H-5X");
  }
  char good[] = "fadein2 fadeout3 k";
  Parse_Parameters(good, 0);
  EXPECT_STREQ(good, "FADEIN2 FADEOUT3 K");
  Parse_Parameters(good, 0);
  ExpectFields({.keep = 1, .fadein = 2, .fadeout = 3});
}

// For code 7 the message is the rest of the bad word in capitals, up to the next blank: "h5 q2 k"
// gives "Q2". Codes 8 and 9 print fixed texts and have nullptr here.
struct BadCase {
  const char* text;
  int code;
  const char* message;
};

const char kUnknown[] = "Unknown file parameter: ";
const char kHelpHint[] = "\nEnter VISTREL for help screen.\n";
const std::string kBadValue = "Invalid parameter value.  A number is out of range or missing.\n";
const std::string kBadLoop = "Invalid loop/repeat value.  Use a positive number less than 32768.\n";

TEST_F(ParseParameters, BadTextsEndWithTheirCodeAndMessage) {
  const BadCase cases[] = {
      {"z", 7, "Z"},
      {"k zyx", 7, "ZYX"},
      {"h5 q2 k", 7, "Q2"},
      {"K2", 7, "2"},
      {"FADE2", 7, "ADE2"},
      {"I1.2.3", 7, "1.2.3"},
      {"o 1..", 7, "1.."},
      {"-9", 7, "9"},
      {"S-2", 7, "2"},
      {"-", 7, ""},
      {"K -", 7, ""},
      {"- K", 7, ""},
      {"H1.2.3", 8, nullptr},
      {"S1.2.3", 8, nullptr},
      {"P 1..5", 8, nullptr},
      {"L32768", 9, nullptr},
      {"L40000", 9, nullptr},
      {"L70000", 9, nullptr},
      {"R99999999999999999999", 9, nullptr},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    size_t mark = machine.console_output().size();
    std::string text = c.text;
    // Stays -1 when the parser returns normally, so an accepted bad text fails the comparison of
    // codes.
    int code = -1;
    try {
      Parse_Parameters(text.data(), 0);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, c.code);
    // The message is turned into a string only for code 7, since building a std::string from
    // nullptr is undefined.
    std::string expected = c.code == 7   ? kUnknown + std::string(c.message) + kHelpHint
                           : c.code == 8 ? kBadValue
                                         : kBadLoop;
    EXPECT_EQ(machine.console_output().substr(mark), expected);
  }
}

TEST_F(ParseParameters, FieldsReadBeforeTheBadParameterAreKept) {
  char fade[] = "FADE2";
  EXPECT_THROW(Parse_Parameters(fade, 0), ProgramExit);
  // The F of "FADE2" is taken as fade-out without a number, which gives the default of 1 second.
  // Only then is "ADE2" rejected, and the exception does not undo the field.
  EXPECT_FLOAT_EQ(PlayParams.fadeout, 1.0f);
  char keep[] = "K2";
  EXPECT_THROW(Parse_Parameters(keep, 0), ProgramExit);
  EXPECT_EQ(PlayParams.keep, 1);
}

TEST_F(ParseParameters, RequestedSizeChoosesTheModeOnlyWithAFallback) {
  // Fills slot 1 by hand as a 640 by 480 mode with 8 bits per pixel; slot 0 stays as the resets
  // left it.
  mode_number[1] = 0x4112;
  mode_xres[1] = 640;
  mode_yres[1] = 480;
  mode_bpp[1] = 8;
  mode_count = 2;
  struct {
    const char* text;
    // With 0 here the requested size is ignored and videoMode keeps its old value. Otherwise a
    // size that no mode has, such as 800 by 600, gives the fallback, while "Y480" alone is enough
    // to find mode 0x4112.
    int fallback;
    uint16_t mode;
  } const cases[] = {
      {"", 0x4101, 0x4101},        {"X640 Y480", 0x4101, 0x4112}, {"x320 y200", 0x4112, 0x13},
      {"Y480", 0x13, 0x4112},      {"X640 Y480", 0, 0x55},        {"X800 Y600", 0x4112, 0x4112},
      {"X99999 Y480", 0x13, 0x13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    // A marker that is neither in the table nor a fallback, so finding it afterwards proves that
    // the mode was not touched.
    videoMode = 0x55;
    std::string text = c.text;
    Parse_Parameters(text.data(), c.fallback);
    EXPECT_EQ(videoMode, c.mode);
  }
}

TEST(ParseNumber, StopsWhereTheNumberEnds) {
  struct {
    const char* text;
    // The start value is 7 so that "left alone" differs from "set to 0": "K5" has no number and
    // keeps 7, while "." counts as a number and gives 0.
    float start, value;
    // On a second point the cursor stays at the first digit: "  1.2.3" moves it by 2, past the
    // blanks only.
    int consumed;
    uint8_t error;
  } const cases[] = {
      {"2.25K", 7, 2.25f, 4, 0}, {"  5 ", 7, 5, 3, 0},    {"K5", 7, 7, 0, 0}, {"-5", 7, 7, 0, 0},
      {"1.2.3 K", 7, 0, 0, 8},   {"  1.2.3", 7, 0, 2, 8}, {".", 7, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    // This test has no fixture to reset the flag, and an error from the case before would
    // otherwise carry over.
    param_error = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    char* cursor = buffer;
    float value = c.start;
    Parse_Number(cursor, value);
    EXPECT_FLOAT_EQ(value, c.value);
    EXPECT_EQ(cursor - buffer, c.consumed);
    EXPECT_EQ(param_error, c.error);
  }
}

TEST(ParseInteger, ReadsDigitsAfterBlanks) {
  struct {
    const char* text;
    int value;
    // Blanks are skipped even when no digit follows, so "  .5" gives 0 and moves by 2. A value too
    // large for an int stops at 2147483647, but all 14 digits are still consumed, so none is left
    // to be read as a parameter.
    int consumed;
  } const cases[] = {
      {"640Y", 640, 3},
      {" \t12 ", 12, 4},
      {"Y", 0, 0},
      {"  .5", 0, 2},
      {"99999999999999", 2147483647, 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("text \"") + c.text + "\"");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    char* cursor = buffer;
    EXPECT_EQ(Parse_Integer(cursor), c.value);
    EXPECT_EQ(cursor - buffer, c.consumed);
  }
}

}  // namespace
}  // namespace vistrel
