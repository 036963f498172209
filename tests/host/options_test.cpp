// Host options: the fixed contract of the command line in front of the program's own.
#include "host/options.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host/key_codes.h"
#include "host/option_table.h"

namespace vistrel::host {
namespace {

// The outcome of one ParseOptions call. first is the argv index where the program's own arguments
// begin, and error is worth reading only when ok is false.
struct Parsed {
  bool ok;
  Options options;
  int first;
  std::string error;
};

// Puts a program name at argv[0] as a real command line has, so the first string a test passes is
// argv[1] and every expected value of first counts from 1. The list is taken by value because argv
// needs writable characters.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "vistrel");
  // The pointers are gathered only after the insert above, which moves the strings; args must not
  // grow from here on. No null pointer ends argv, so the count passed with it is its only limit.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  // -1 is no index into argv, so a parse that leaves first alone cannot pass for one that found
  // the program's arguments.
  p.first = -1;
  p.ok = ParseOptions(int(argv.size()), argv.data(), p.options, p.first, p.error);
  return p;
}

TEST(Options, DefaultsAreTheDocumentedOnes) {
  Parsed p = Parse({"DEMO.FLC"});
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.first, 1);
  EXPECT_FALSE(p.options.headless);
  EXPECT_FALSE(p.options.virtual_clock);
  EXPECT_EQ(p.options.ems_kib, 65536u);
  EXPECT_EQ(p.options.xms_kib, 65536u);
  EXPECT_EQ(p.options.dos_kib, 560u);
  EXPECT_TRUE(p.options.vesa);
  EXPECT_EQ(p.options.vesa_modes.size(), 5u);
  EXPECT_EQ(p.options.granularity_kib, 64u);
  EXPECT_TRUE(p.options.mouse);
  EXPECT_TRUE(p.options.retrace);
}

TEST(Options, HostOptionsEndAtTheFirstArgumentWithoutDashes) {
  Parsed p =
      Parse({"--headless", "--virtual-clock", "--ems=0", "--xms=1024", "--dos=300", "--no-mouse",
             "--mono", "--no-retrace", "--granularity=4", "--scale=3", "--fullscreen",
             "--frames=out", "--vesa=640x480,800x600", "A.FLI", "--help", "H2"});
  ASSERT_TRUE(p.ok) << p.error;
  // Thirteen host options fill argv[1] to argv[13], which puts A.FLI at 14. The --help after it
  // must not be read, hence the check below that help stays false.
  EXPECT_EQ(p.first, 14) << "A.FLI and everything after it belong to the program";
  const Options& o = p.options;
  EXPECT_TRUE(o.headless && o.virtual_clock && o.mono && o.fullscreen);
  EXPECT_FALSE(o.mouse || o.retrace || o.help);
  EXPECT_EQ(o.ems_kib, 0u);
  EXPECT_EQ(o.xms_kib, 1024u);
  EXPECT_EQ(o.dos_kib, 300u);
  EXPECT_EQ(o.granularity_kib, 4u);
  EXPECT_EQ(o.scale, 3);
  EXPECT_EQ(o.frames_dir.value_or(""), "out");
  // A list given with --vesa takes the place of the five default modes instead of adding to them,
  // and keeps the order it was written in.
  ASSERT_EQ(o.vesa_modes.size(), 2u);
  EXPECT_EQ(o.vesa_modes[1].width, 800);
  EXPECT_EQ(o.vesa_modes[1].height, 600);
}

TEST(Options, DrivesAndExport) {
  Parsed p = Parse({"--drive=c:.", "--drive=D:/", "--export=Show.GIF", "SHOW.TXT"});
  ASSERT_TRUE(p.ok) << p.error;
  // Both folders have to exist on the machine running the test, since a drive whose folder is
  // missing is refused (see the BadCase for /no/such/folder).
  const std::map<char, std::string> drives = {{'C', "."}, {'D', "/"}};
  EXPECT_EQ(p.options.drives, drives) << "letters are kept in upper case";
  // The file name keeps its case as typed, although its ending is accepted in either case.
  EXPECT_EQ(p.options.export_file.value_or(""), "Show.GIF");
  EXPECT_TRUE(Parse({"A.FLI"}).options.drives.empty());
}

TEST(Options, VesaNoneMeansNoVesaBios) {
  // No program argument follows here: a command line that ends with the host options still parses.
  Parsed p = Parse({"--vesa=none"});
  ASSERT_TRUE(p.ok);
  EXPECT_FALSE(p.options.vesa);
  EXPECT_TRUE(p.options.vesa_modes.empty());
}

TEST(Options, ScriptedKeysInTimeOrderWithTheirCodes) {
  // Commas separate the events, yet one can also be a key. In "3:,,4:Left" the first comma is the
  // key pressed at 3 seconds and the second ends that event, which is why eight events are
  // expected.
  Parsed p = Parse({"--keys=0.5:Enter,1:q,1.25:+,2:MouseLeft,2.5:CtrlC,3:,,4:Left,5:CtrlBreak"});
  ASSERT_TRUE(p.ok) << p.error;
  const std::vector<ScriptedEvent>& k = p.options.keys;
  ASSERT_EQ(k.size(), 8u);
  EXPECT_DOUBLE_EQ(k[0].seconds, 0.5);
  // A key's code has the scan code in the high byte and the character in the low one: Enter is
  // 0x1C with carriage return 0x0D, q is 0x10 with 0x71. Left types no character, so its low byte
  // is 0.
  EXPECT_EQ(k[0].key, 0x1C0D);
  EXPECT_EQ(k[1].key, 0x1071);
  EXPECT_DOUBLE_EQ(k[2].seconds, 1.25);
  EXPECT_EQ(k[2].key, 0x0D2B);
  // Mouse buttons and the two breaks are told apart by kind, not by a key code, so only kind is
  // checked for them.
  EXPECT_EQ(k[3].kind, ScriptedKind::MouseLeft);
  EXPECT_EQ(k[4].kind, ScriptedKind::CtrlC);
  EXPECT_EQ(k[5].key, 0x332C) << "a comma key is written as itself";
  EXPECT_EQ(k[6].key, 0x4B00);
  EXPECT_EQ(k[7].kind, ScriptedKind::CtrlBreak);
}

// One refused argument and a piece of text its message must contain, so the rest of the wording
// may change without breaking the test.
struct BadCase {
  const char* arg;
  const char* message_part;
};

class BadOption : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadOption, IsRefusedWithAMessageNamingIt) {
  Parsed p = Parse({GetParam().arg, "A.FLI"});
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find(GetParam().message_part), std::string::npos) << p.error;
}

// Several rows sit just outside what is accepted: 577 is one past the 576 KiB limit, 8 lies
// between two allowed granularities, and ".gif" has an ending but no name before it. The last two
// rows hold valid values and are refused only because no video export goes with them, so their
// message lists the video endings.
INSTANTIATE_TEST_SUITE_P(
    Options, BadOption,
    ::testing::Values(BadCase{"--bogus", "--bogus"}, BadCase{"--headless=1", "--headless"},
                      BadCase{"--ems=lots", "--ems"}, BadCase{"--ems=", "--ems"},
                      BadCase{"--dos=577", "--dos"}, BadCase{"--dos=-1", "--dos"},
                      BadCase{"--granularity=8", "--granularity"}, BadCase{"--scale=0", "--scale"},
                      BadCase{"--vesa=640", "640"}, BadCase{"--vesa=0x480", "0x480"},
                      BadCase{"--frames=", "--frames"}, BadCase{"--keys=1:Tab", "Tab"},
                      BadCase{"--keys=x:q", "x"}, BadCase{"--keys=1q", "1q"},
                      BadCase{"--keys=1:qq", "qq"}, BadCase{"--keys=-1:q", "-1"},
                      BadCase{"--drive=C", "LETTER:DIR"}, BadCase{"--drive=1:/", "LETTER:DIR"},
                      BadCase{"--drive=C:", "LETTER:DIR"},
                      BadCase{"--drive=C:/no/such/folder", "/no/such/folder is not a folder"},
                      BadCase{"--export=show.png", ".gif, .webp, .mp4, .mkv, .webm"},
                      BadCase{"--export=.gif", ".gif"},
                      BadCase{"--export-scale=0", "--export-scale"},
                      BadCase{"--export-scale=9", "--export-scale"},
                      BadCase{"--export-quality=best", "lossy or lossless"},
                      BadCase{"--export-scale=2", ".mp4, .mkv, .webm"},
                      BadCase{"--export-quality=lossy", ".mp4, .mkv, .webm"}));

// The scale and quality are a video's: with any other export (or none) they are refused, the
// default quality as much as the other. Lossless is .webm's alone.
TEST(Options, TheVideoExportsScaleAndQuality) {
  // The scale comes before the export it depends on, so whether the two go together can be judged
  // only once all the options are read.
  Parsed p = Parse({"--export-scale=3", "--export=Show.WebM", "--export-quality=lossless", "A"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.export_scale, 3);
  EXPECT_TRUE(p.options.export_lossless);
  Parsed defaults = Parse({"--export=show.mp4", "A"});
  // 0 stands for no scale given. It cannot be mistaken for a request, since --export-scale=0 is
  // itself refused.
  EXPECT_EQ(defaults.options.export_scale, 0) << "by the quality";
  EXPECT_FALSE(defaults.options.export_lossless);
  for (const char* other : {"--export=show.gif", "--export=show.webp"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(Parse({other, "--export-quality=lossless", "A"}).ok);
    // export_lossless is false both for lossy and for no quality at all, so this refusal has to
    // rest on the option having been given, not on that field.
    EXPECT_FALSE(Parse({other, "--export-quality=lossy", "A"}).ok);
    EXPECT_FALSE(Parse({"--export-scale=2", other, "A"}).ok);
  }
  EXPECT_TRUE(Parse({"--export=show.mkv", "--export-quality=lossy", "A"}).ok);
  for (const char* video : {"--export=show.mp4", "--export=show.MKV"}) {
    SCOPED_TRACE(video);
    Parsed lossless = Parse({video, "--export-quality=lossless", "A"});
    EXPECT_FALSE(lossless.ok);
    EXPECT_NE(lossless.error.find("ending in .webm"), std::string::npos) << lossless.error;
  }
}

TEST(Options, ADriveGivenTwiceIsRefused) {
  // The two letters differ in case, so they clash only if compared after being made upper case.
  // Both folders exist, leaving the repeat as the only reason to refuse.
  Parsed p = Parse({"--drive=C:/", "--drive=c:.", "A.FLI"});
  EXPECT_FALSE(p.ok);
  EXPECT_NE(p.error.find("drive C: is given twice"), std::string::npos) << p.error;
}

struct KeyCase {
  char c;
  uint16_t code;
};

class PrintableKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PrintableKey, HasTheUsKeyboardScanCode) {
  // A missing code becomes 0, which no case expects, so it fails the comparison instead of reading
  // an empty optional.
  EXPECT_EQ(KeyCodeOfChar(GetParam().c).value_or(0), GetParam().code);
}

// q and Q share scan code 0x10 and differ only in the character byte. The code for + is the main
// keyboard's 0x0D2B, not the keypad's 0x4E2B.
INSTANTIATE_TEST_SUITE_P(Keys, PrintableKey,
                         ::testing::Values(KeyCase{'q', 0x1071}, KeyCase{'Q', 0x1051},
                                           KeyCase{'a', 0x1E61}, KeyCase{'G', 0x2247},
                                           KeyCase{'s', 0x1F73}, KeyCase{'p', 0x1970},
                                           KeyCase{'t', 0x1474}, KeyCase{'0', 0x0B30},
                                           KeyCase{'1', 0x0231}, KeyCase{'+', 0x0D2B},
                                           KeyCase{'-', 0x0C2D}, KeyCase{' ', 0x3920},
                                           KeyCase{'/', 0x352F}, KeyCase{'~', 0x297E}));

TEST(PrintableKey, ControlBytesHaveNoPrintableCode) {
  EXPECT_FALSE(KeyCodeOfChar('\t').has_value());
  EXPECT_FALSE(KeyCodeOfChar('\x7F').has_value());
}

// The desktop's commands are read in the same pass as the rest, and every number's row of the
// table keeps to its range.
TEST(OptionTable, TheDesktopsCommandsAreReadAmongTheOtherOptions) {
  Parsed info = Parse({"--headless", "--info", "--ems=0", "--json", "A.FLI", "--json"});
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_TRUE(info.options.info && info.options.json && info.options.headless);
  EXPECT_EQ(info.options.ems_kib, 0u);
  EXPECT_EQ(info.first, 5) << "the second --json is the program's";

  Parsed thumbnail = Parse({"--thumbnail=96", "--virtual-clock", "A.FLI", "OUT.png"});
  ASSERT_TRUE(thumbnail.ok) << thumbnail.error;
  EXPECT_EQ(thumbnail.options.thumbnail_size, 96u);
  EXPECT_FALSE(thumbnail.options.info);
  EXPECT_EQ(thumbnail.first, 3);

  Parsed neither = Parse({"A.FLI"});
  EXPECT_FALSE(neither.options.info || neither.options.json);
  // 0 means no thumbnail was asked for; the smallest size accepted is 8, so the two cannot be
  // confused.
  EXPECT_EQ(neither.options.thumbnail_size, 0u);
}

// Unlike BadCase, this holds a whole list of options, for refusals that depend on two together,
// and the complete message, compared word for word.
struct Refusal {
  std::vector<std::string> args;
  const char* error;
};

class RefusedCommand : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedCommand, SaysWhy) {
  std::vector<std::string> args = GetParam().args;
  args.push_back("A.FLI");
  Parsed p = Parse(args);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.error, GetParam().error);
}

// "8x" is refused although 8 is in range: the whole value must be a number. A bare --dos gets its
// range message, while a bare --frames is reported as an unknown option.
INSTANTIATE_TEST_SUITE_P(
    OptionTable, RefusedCommand,
    ::testing::Values(
        Refusal{{"--thumbnail=7"}, "--thumbnail needs a size in pixels from 8 to 1024"},
        Refusal{{"--thumbnail=1025"}, "--thumbnail needs a size in pixels from 8 to 1024"},
        Refusal{{"--thumbnail"}, "--thumbnail needs a size in pixels from 8 to 1024"},
        Refusal{{"--thumbnail=8x"}, "--thumbnail needs a size in pixels from 8 to 1024"},
        Refusal{{"--json"}, "--json goes with --info"},
        Refusal{{"--info", "--thumbnail=64"}, "--info and --thumbnail cannot be given together"},
        Refusal{{"--info=yes"}, "--info takes no value"},
        Refusal{{"--thumbnails=64"}, "unknown option --thumbnails"},
        Refusal{{"--scale=17"}, "--scale must be a whole number from 1 to 16"},
        Refusal{{"--export-scale=0", "--export=a.mp4"},
                "--export-scale must be a whole number from 1 to 8"},
        Refusal{{"--granularity=2"}, "--granularity must be 64, 16, 4 or 1"},
        Refusal{{"--ems=1048561"}, "--ems needs a size in KiB from 0 to 1048560"},
        Refusal{{"--xms=4194305"}, "--xms needs a size in KiB from 0 to 4194304"},
        Refusal{{"--dos"}, "--dos needs a size in KiB from 0 to 576"},
        Refusal{{"--frames"}, "unknown option --frames"},
        Refusal{{"--export=a.bmp"},
                "--export needs a file name ending in one of .gif, .webp, .mp4, .mkv, .webm"},
        Refusal{{"--stop-after=0"}, "--stop-after needs a number of seconds above 0"}));

// Each number's row, whatever its kind of number: its least and greatest values are taken
// into the option, one past them is refused with a message naming the option.
TEST(OptionTable, EveryNumberKeepsToItsRange) {
  // Counts the rows really tested, so the loop cannot pass by finding no numbers in the table.
  int numbers = 0;
  for (const OptionRow& row : OptionTable()) {
    const auto* number = std::get_if<WholeNumber>(&row.kind);
    if (number == nullptr) continue;
    ++numbers;
    const std::string name(row.name);
    SCOPED_TRACE(name);
    // The video export's scale needs a video export.
    const std::string video = "--export=a.mp4";
    for (uint32_t n : {number->min, number->max}) {
      Parsed p = Parse({video, name + "=" + std::to_string(n), "A.FLI"});
      ASSERT_TRUE(p.ok) << p.error;
      // The row names its field by a pointer to a member of Options, and the fields differ in
      // type. The visit reads whichever one it is and converts it to uint32_t, so a single
      // comparison serves them all.
      uint32_t got =
          std::visit([&](auto field) { return uint32_t(p.options.*field); }, number->field);
      EXPECT_EQ(got, n);
    }
    Parsed over = Parse({video, name + "=" + std::to_string(number->max + 1), "A.FLI"});
    EXPECT_FALSE(over.ok);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the name. The space after it keeps a longer option's name from
    // passing.
    EXPECT_EQ(over.error.rfind(name + " ", 0), 0u) << over.error;
    // A range that starts at 0, as for --ems, has no whole number below it to try.
    if (number->min > 0) {
      EXPECT_FALSE(Parse({video, name + "=" + std::to_string(number->min - 1), "A.FLI"}).ok);
    }
  }
  EXPECT_GE(numbers, 7) << "--ems, --xms, --dos, --granularity, --scale, --export-scale, "
                           "--thumbnail";
}

// The usage comes from the table: every option is listed at the start of a line, with its
// value's name, and its help begins in the same column as every other's.
TEST(OptionTable, TheUsageListsEveryRow) {
  const std::string usage = Usage();
  for (const OptionRow& row : OptionTable()) {
    std::string head = "\n  " + std::string(row.name);
    if (!row.value.empty()) head += "=" + std::string(row.value);
    SCOPED_TRACE(head);
    // The space after the head makes the name or value end there, so a row is not found in the
    // line of an option whose name merely starts the same way.
    const size_t at = usage.find(head + " ");
    ASSERT_NE(at, std::string::npos);
    const std::string first_line(row.help.substr(0, row.help.find('\n')));
    // at is the newline before the option, so its line starts at at + 1 and the help must start 23
    // characters later. For "  --json", 8 characters long, that leaves 15 spaces. A head of 23
    // characters or more would leave no room, and a row with empty help fails too, as an empty
    // string is found at once.
    EXPECT_EQ(usage.find(first_line, at), at + 1 + 23) << usage.substr(at, 120);
  }
}

}  // namespace
}  // namespace vistrel::host
