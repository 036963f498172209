// --info on files of every kind: what it reports against what the writers put in them, the
// problems of damaged files as the program names them, and the exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "inspect/inspect_files.h"
#include "lib/fli_writer.h"
#include "lib/plasma_movie.h"
#include "movie/frame_clock.h"
#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

namespace fs = std::filesystem;

// A FLI whose second frame holds a chunk of a type no player draws.
std::vector<uint8_t> FliWithUnknownChunk() {
  std::vector<uint8_t> pixels(64000, 3), palette(768, 20);
  tools::FliHeader header;
  header.frames = 2;
  return tools::File(
      header, {tools::Frame({tools::Chunk(tools::CHUNK_COLOR, tools::ColorData({{0, palette}})),
                             tools::Chunk(tools::CHUNK_BRUN, tools::BrunData(pixels.data()))}),
               tools::Frame({tools::Chunk(tools::CHUNK_MINI, {1, 2, 3, 4})}), tools::Frame({})});
}

// An FLC cut 20 bytes into its second frame (where the header's offset of frame 2 says it is).
std::vector<uint8_t> CutInSecondFrame(const std::vector<uint8_t>& flc) {
  const size_t frame2 = flc[84] | flc[85] << 8 | flc[86] << 16 | size_t(flc[87]) << 24;
  return std::vector<uint8_t>(flc.begin(), flc.begin() + long(frame2) + 20);
}

// A message as Python's JSON writer gives it back: trailing line ends gone, quotes around it,
// line ends inside it escaped.
std::string JsonText(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

// Milliseconds of `clocks` of the timer, as JSON writes them with three decimals: a frame waits
// whole timer clocks, so a 40 ms FLC frame lasts 40 x 1193 of them.
std::string Ms(double clocks) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", clocks / 1193.182);
  return text;
}

struct Row {
  const char* name;
  std::vector<uint8_t> bytes;
  std::vector<std::string> options;
  // Fields of files.0 that must be there with these values (as JSON writes them).
  std::vector<std::pair<std::string, std::string>> fields;
  int status;
};

std::vector<Row> Rows() {
  const std::vector<uint8_t> flc = FourPictureFlc();
  const std::vector<uint8_t> tga = Picture("tga");
  const std::vector<uint8_t> plasma = tools::PlasmaFlc(3);
  const std::vector<uint8_t> fli = ThreePictureFli();
  return {
      {"A.FLI",
       ThreePictureFli(),
       {},
       {{"kind", "\"FLI\""},
        {"width", "320"},
        {"height", "200"},
        {"frames", "3"},
        {"ring_frame", "true"},
        {"delay_ms", Ms(5 * FLI_DELAY_UNIT)},
        {"running_ms", Ms(3 * 5 * FLI_DELAY_UNIT)},
        {"chunks.COLOR_64", "3"},
        {"chunks.BYTE_RUN", "1"},
        {"chunks.DELTA_FLI", "3"},
        {"palette_frames", "3"},
        {"mode", "\"320x200, mode 13h\""},
        {"memory", "\"streamed from the file\""}},
       0},
      {"B.FLC",
       flc,
       {},
       {{"kind", "\"FLC\""},
        {"width", "64"},
        {"height", "48"},
        {"frames", "4"},
        {"ring_frame", "true"},
        {"delay_ms", Ms(40 * FLC_DELAY_UNIT)},
        {"running_ms", Ms(4 * 40 * FLC_DELAY_UNIT)},
        {"chunks.COLOR_256", "3"},
        {"chunks.BYTE_RUN", "1"},
        {"chunks.DELTA_FLC", "4"},
        {"palette_frames", "3"},
        {"mode", "\"640x480, VESA mode 4101h\""},
        {"memory", "\"EMS\""}},
       0},
      // The same movie on other machines: the memory it takes and the mode it gets follow them.
      {"C.FLC", flc, {"--ems=0", "--xms=0"}, {{"memory", "\"DOS memory\""}}, 0},
      // A movie larger than the DOS memory streams, from a copy in XMS or from its file.
      {"P1.FLC", plasma, {}, {{"memory", "\"EMS\""}}, 0},
      {"P2.FLC", plasma, {"--ems=0"}, {{"memory", "\"streamed from XMS\""}}, 0},
      {"P3.FLC", plasma, {"--ems=0", "--xms=0"}, {{"memory", "\"streamed from the file\""}}, 0},
      {"E.FLC", flc, {"--vesa=none"}, {{"mode", "\"320x200, mode 13h\""}}, 0},
      {"F.VSL",
       ThreePictureVsl(false),
       {},
       {{"kind", "\"VSL direct\""},
        {"frames", "3"},
        {"running_ms", Ms(150 * VSL_DELAY_UNIT)},
        {"delay_ms", Ms(50 * VSL_DELAY_UNIT)},
        {"palette_frames", "1"},
        {"mode", "\"320x200, mode 13h\""}},
       0},
      {"G.VSL",
       ThreePictureVsl(true),
       {},
       {{"kind", "\"VSL four-plane\""},
        {"frames", "3"},
        {"running_ms", Ms(150 * VSL_DELAY_UNIT)},
        {"palette_frames", "1"},
        {"mode", "\"320x200, four-plane display on mode 13h\""}},
       0},
      {"H.GIF",
       Picture("gif"),
       {},
       {{"kind", "\"GIF\""},
        {"width", "100"},
        {"height", "60"},
        {"mode", "\"640x480, VESA mode 4101h\""},
        {"memory", "\"EMS\""}},
       0},
      {"I.PCX", Picture("pcx"), {}, {{"kind", "\"PCX\""}, {"width", "100"}, {"height", "60"}}, 0},
      {"J.TGA",
       Picture("tga"),
       {"--ems=0"},
       {{"kind", "\"TGA\""}, {"width", "100"}, {"height", "60"}, {"memory", "\"DOS memory\""}},
       0},
      // Damaged files: the code and message playing would end with, and where.
      {"K.FLI",
       FliWithUnknownChunk(),
       {},
       {{"problems.0.code", "22"},
        {"problems.0.frame", "2"},
        {"status", "22"},
        {"chunks.unknown 14", "1"}},
       22},
      {"L.FLI",
       ThreePictureFli(false),
       {},
       {{"problems.0.code", "22"}, {"problems.0.frame", "4"}, {"ring_frame", "false"}},
       22},
      // Cut short in its ring frame, or in its second frame: found while it loads, into EMS or
      // into XMS, before any frame is drawn.
      {"M.FLC",
       std::vector<uint8_t>(flc.begin(), flc.end() - 200),
       {},
       {{"problems.0.code", "25"}, {"problems.0.frame", "5"}},
       25},
      // Before any frame is drawn the delay is still the one the header holds.
      {"M2.FLC",
       CutInSecondFrame(flc),
       {},
       {{"problems.0.frame", "2"}, {"delay_ms", Ms(40 * FLC_DELAY_UNIT)}},
       25},
      {"M3.FLC",
       CutInSecondFrame(flc),
       {"--ems=0"},
       {{"problems.0.frame", "2"}, {"delay_ms", Ms(40 * FLC_DELAY_UNIT)}},
       25},
      {"L2.FLI",
       std::vector<uint8_t>(fli.begin(), fli.begin() + 130),
       {},
       {{"problems.0.code", "20"}, {"delay_ms", Ms(5 * FLI_DELAY_UNIT)}},
       20},
      // No frame, so no picture of any size.
      {"Q.VSL",
       {},
       {},
       {{"kind", "\"VSL\""}, {"width", "0"}, {"height", "0"}, {"problems.0.code", "18"}},
       18},
      {"N.TGA",
       std::vector<uint8_t>(tga.begin(), tga.begin() + 300),
       {},
       {{"problems.0.code", "11"}},
       11},
      {"O.BMP", {1, 2, 3}, {}, {{"problems.0.code", "4"}, {"kind", "\"unknown\""}}, 4},
  };
}

TEST(Info, EveryKindIsReportedAsTheWritersMadeIt) {
  TempDir dir;
  const std::vector<Row> rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    dir.write(row.name, row.bytes);
    std::vector<std::string> args = row.options;
    args.push_back(row.name);
    const JsonRun run = InfoJsonRun(args, dir.path());
    ASSERT_TRUE(run.valid) << run.raw;
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.fields.at("status"), std::to_string(row.status));
    EXPECT_EQ(run.fields.at("files.0.path"), "\"" + std::string(row.name) + "\"");
    for (const auto& [key, value] : row.fields) {
      const auto it = run.fields.find("files.0." + key);
      ASSERT_NE(it, run.fields.end()) << key << " missing from " << run.raw;
      // Numbers as Python writes them back (no trailing zeros), text as it is.
      char* end = nullptr;
      const double number = std::strtod(value.c_str(), &end);
      if (!value.empty() && *end == '\0') {
        EXPECT_NEAR(std::strtod(it->second.c_str(), nullptr), number, 0.0005) << key;
      } else {
        EXPECT_EQ(it->second, value) << key;
      }
    }
    // Nothing is written beside the file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              long(i) + 1);
  }
}

// The text names the same things, and a problem as the program prints it when it plays.
TEST(Info, TextReportsTheProblemAsPlayingPrintsIt) {
  TempDir dir;
  dir.write("K.FLI", FliWithUnknownChunk());
  const ProgramResult info = RunVistrel({"--info", "K.FLI"}, dir.path());
  const ProgramResult play =
      RunVistrel({"--headless", "--virtual-clock", "K.FLI", "L2"}, dir.path());
  EXPECT_EQ(play.status, 22);
  EXPECT_EQ(info.status, 22);
  std::string message = play.out;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  ASSERT_FALSE(message.empty());
  EXPECT_NE(info.out.find("  problem: 22 " + message + " (at frame 2)\n"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("  kind: FLI\n  size: 320x200\n  frames: 2\n"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("  playable: no, status 22\n"), std::string::npos) << info.out;
}

// Several files: each is reported; the status is the first unplayable file's.
TEST(Info, TheStatusIsTheFirstUnplayableFiles) {
  TempDir dir;
  dir.write("GOOD.FLI", ThreePictureFli());
  dir.write("NORING.FLI", ThreePictureFli(false));
  dir.write("BAD.FLI", FliWithUnknownChunk());
  // A missing ring frame is a corrupt file to the player, as the unknown chunk is.
  const JsonRun run = InfoJsonRun({"GOOD.FLI", "MISSING.GIF", "NORING.FLI", "BAD.FLI"}, dir.path());
  ASSERT_TRUE(run.valid) << run.raw;
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.fields.at("status"), "5");
  EXPECT_EQ(run.fields.at("files.0.status"), "0");
  EXPECT_EQ(run.fields.at("files.1.status"), "5");
  EXPECT_EQ(run.fields.at("files.2.status"), "22");
  EXPECT_EQ(run.fields.at("files.3.status"), "22");
  const JsonRun noring = InfoJsonRun({"GOOD.FLI", "NORING.FLI", "BAD.FLI"}, dir.path());
  EXPECT_EQ(noring.status, 22);
  EXPECT_EQ(RunVistrel({"--info", "GOOD.FLI"}, dir.path()).status, 0);
}

// A script: its items with the files they name, LOOP and LINK, and the names not found, which
// make it unplayable with the program's own message. Nothing in it is played.
TEST(Info, AScriptListsItsLinesAndTheNamesNotFound) {
  TempDir dir;
  dir.write("A.GIF", Picture("gif"));
  dir.write("NEXT.TXT", "A.GIF\n");
  dir.write("SHOW.TXT", "# a show\nA.GIF P2 I1\nMISSING.FLI L2\nLOOP 2\nLINK NEXT.TXT\n");
  const JsonRun run = InfoJsonRun({"SHOW.TXT"}, dir.path());
  ASSERT_TRUE(run.valid) << run.raw;
  EXPECT_EQ(run.status, 5);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"kind", "\"script\""},
      {"script.0.line", "\"item\""},
      {"script.0.text", "\"A.GIF P2 I1\""},
      {"script.0.found", "\"A.GIF\""},
      {"script.1.line", "\"item\""},
      {"script.1.text", "\"MISSING.FLI L2\""},
      {"script.1.found", "null"},
      {"script.2.line", "\"loop\""},
      {"script.2.text", "\"LOOP 2\""},
      {"script.3.line", "\"link\""},
      {"script.3.text", "\"LINK NEXT.TXT\""},
      {"script.3.found", "\"NEXT.TXT\""},
      {"problems.0.code", "5"},
      {"problems.0.message", "\"SHOW.TXT at line 3 - File not found: MISSING.FLI\""},
  };
  for (const auto& [key, value] : expected) {
    const auto it = run.fields.find("files.0." + key);
    ASSERT_NE(it, run.fields.end()) << key << " missing from " << run.raw;
    EXPECT_EQ(it->second, value) << key;
  }
  EXPECT_EQ(run.fields.count("files.0.script.4.line"), 0u) << run.raw;
}

// An item's parameters are read before its file when the script plays: one the program refuses
// makes the script unplayable with the status and message playing ends with, at that line.
TEST(Info, AnItemsBadParameterEndsTheScriptAsPlayingDoes) {
  TempDir dir;
  dir.write("A.GIF", Picture("gif"));
  const struct {
    const char* lines;
    int status;
    int listed;  // the lines listed: up to the one with the bad parameter
  } scripts[] = {{"A.GIF P1\nA.GIF Q7\nA.GIF\n", 7, 2},
                 {"A.GIF L40000\n", 9, 1},
                 {"A.GIF S1.2.3\n", 8, 1},
                 {"A.GIF S2 K H\nA.GIF I.5 O2 R3\n", 0, 2}};
  for (const auto& script : scripts) {
    SCOPED_TRACE(script.lines);
    dir.write("SHOW.TXT", script.lines);
    JsonRun info = InfoJsonRun({"SHOW.TXT"}, dir.path());
    ASSERT_TRUE(info.valid) << info.raw;
    const ProgramResult play =
        RunVistrel({"--headless", "--virtual-clock", "SHOW.TXT"}, dir.path());
    EXPECT_EQ(play.status, script.status);
    EXPECT_EQ(info.status, script.status);
    const std::string listed = "files.0.script." + std::to_string(script.listed - 1) + ".text";
    const std::string after = "files.0.script." + std::to_string(script.listed) + ".text";
    EXPECT_EQ(info.fields.count(listed), 1u) << info.raw;
    EXPECT_EQ(info.fields.count(after), 0u) << info.raw;
    if (script.status == 0) {
      EXPECT_EQ(info.fields.count("files.0.problems.0.code"), 0u) << info.raw;
    } else {
      // The message as playing prints it, without the line that sends a DOS user to the help
      // pages after a bad parameter.
      std::string message = play.out;
      const std::string help = "Enter VISTREL for help screen.\n";
      if (script.status == 7) {
        ASSERT_TRUE(message.ends_with(help)) << message;
        message.resize(message.size() - help.size());
      }
      EXPECT_EQ(info.fields["files.0.problems.0.message"], JsonText(message));
      EXPECT_EQ(info.raw.find("Enter VISTREL"), std::string::npos) << info.raw;
    }
  }
  // A name that is not there comes first, as the script ends there when it plays.
  dir.write("SHOW.TXT", "MISSING.FLI\nA.GIF Q7\n");
  JsonRun run = InfoJsonRun({"SHOW.TXT"}, dir.path());
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.fields["files.0.problems.0.code"], "5");
  EXPECT_EQ(run.fields["files.0.problems.1.code"], "7");
}

// Files by other programs, damaged ones among them: the inspector ends with the status and the
// message that playing the file ends with.
TEST(Info, CorpusFilesAreReportedAsPlayingMeetsThem) {
  const std::string corpus = CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "VISTREL_CORPUS is not set: no corpus files to inspect";
  std::vector<std::string> paths;
  for (const char* folder : {"movies", "pictures", "malformed"})
    for (const auto& entry : fs::directory_iterator(corpus + "/" + folder))
      paths.push_back(entry.path().string());
  ASSERT_FALSE(paths.empty());
  // One run for them all, as a collection owner would run it.
  JsonRun info = InfoJsonRun(paths, "");
  ASSERT_TRUE(info.valid) << info.raw;
  int first_unplayable = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const std::string file = "files." + std::to_string(i) + ".";
    EXPECT_EQ(info.fields[file + "path"], JsonText(paths[i]));
    const ProgramResult play = RunVistrel({"--headless", "--virtual-clock", paths[i], "L2"});
    EXPECT_EQ(info.fields[file + "status"], std::to_string(play.status));
    if (first_unplayable == 0) first_unplayable = play.status;
    if (play.status == 0) {
      EXPECT_EQ(info.fields.count(file + "problems.0.code"), 0u) << info.raw;
      continue;
    }
    EXPECT_EQ(info.fields[file + "problems.0.code"], std::to_string(play.status));
    EXPECT_EQ(info.fields[file + "problems.0.message"], JsonText(play.out));
  }
  EXPECT_EQ(info.status, first_unplayable);
}

// File names are bytes: one written in a DOS code page is not UTF-8, and the document must
// still be JSON (each such byte the character of its value); a UTF-8 name stays as it is.
TEST(Info, JsonTakesNamesThatAreNotUtf8) {
  TempDir dir;
  const std::string latin = "PIC\xe9.TGA", utf8 =
                                               "\xc3\x87"
                                               "A.TGA";
  dir.write(latin, Picture("tga"));
  dir.write(utf8, Picture("tga"));
  const JsonRun run = InfoJsonRun({latin, utf8}, dir.path());
  ASSERT_TRUE(run.valid) << run.raw;
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.fields.at("files.0.path"), "\"PIC\\u00e9.TGA\"");
  EXPECT_EQ(run.fields.at("files.1.path"), "\"\\u00c7A.TGA\"");
  EXPECT_NE(run.raw.find(utf8), std::string::npos) << "a UTF-8 name is written as it is";
}

// A wildcard stands for every file it matches, in the order playing takes them, each described
// under its own name; a name without an extension for the file playing finds for it.
TEST(Info, AWildcardReportsEveryMatchUnderItsOwnName) {
  TempDir dir;
  dir.write("show/A.GIF", Picture("gif", 100, 60));
  dir.write("show/b.gif", Picture("gif", 120, 80));
  dir.write("show/C.FLI", ThreePictureFli());
  dir.write("show/D.PCX", Picture("pcx"));
  const JsonRun run = InfoJsonRun({"show/*.GIF", "show/C", "show/NONE*.GIF"}, dir.path());
  ASSERT_TRUE(run.valid) << run.raw;
  EXPECT_EQ(run.status, 5);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"files.0.path", "\"show/A.GIF\""},     {"files.0.width", "100"},
      {"files.1.path", "\"show/b.gif\""},     {"files.1.width", "120"},
      {"files.2.path", "\"show/C.FLI\""},     {"files.2.kind", "\"FLI\""},
      {"files.3.path", "\"show/NONE*.GIF\""}, {"files.3.problems.0.code", "5"},
  };
  for (const auto& [key, value] : expected) {
    const auto it = run.fields.find(key);
    ASSERT_NE(it, run.fields.end()) << key << " missing from " << run.raw;
    EXPECT_EQ(it->second, value) << key;
  }
  EXPECT_EQ(run.fields.count("files.4.path"), 0u) << run.raw;
  // The text names each match on its own first line.
  const ProgramResult text = RunVistrel({"--info", "show/*.gif"}, dir.path());
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.out.find("show/*"), std::string::npos) << text.out;
  EXPECT_TRUE(text.out.starts_with("show/A.GIF\n  kind: GIF\n  size: 100x60\n")) << text.out;
  EXPECT_NE(text.out.find("\n\nshow/b.gif\n  kind: GIF\n  size: 120x80\n"), std::string::npos)
      << text.out;
}

TEST(Info, WrongUseIsABadHostOption) {
  EXPECT_EQ(RunVistrel({"--info"}).status, 64);
  EXPECT_EQ(RunVistrel({"--json", "A.FLI"}).status, 64);
  EXPECT_EQ(RunVistrel({"--info", "--thumbnail=64", "A.FLI"}).status, 64);
}

}  // namespace
}  // namespace vistrel::test
