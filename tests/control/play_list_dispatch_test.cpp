// One command through the play list: which file, which handler, in which order, with which
// default loop count, and what ends the list.
#include <cstring>

#include "control/play_list.h"
#include "image/program_fixture.h"
#include "lib/gif_writer.h"

namespace vistrel::test {
namespace {

std::vector<uint8_t> Gif(uint8_t colour) {
  tools::GifPicture p;
  p.width = 8;
  p.height = 8;
  p.global_palette = RampPalette(256);
  tools::GifFrame f;
  f.width = 8;
  f.height = 8;
  f.pixels.assign(64, colour);
  p.frames.push_back(f);
  return tools::WriteGif(p);
}

const std::vector<uint8_t> kJunk = {'n', 'o', 't', ' ', 'a', ' ', 'p',
                                    'i', 'c', 't', 'u', 'r', 'e'};

class PlayListTest : public ProgramTest {
 protected:
  explicit PlayListTest(host::Options o = MachineOptions()) : ProgramTest(o) {}

  // Runs the command; the result, or the exit code as `code`.
  int Run(const std::string& command, uint8_t from_script = 0) {
    std::vector<char> text(command.begin(), command.end());
    text.push_back('\0');
    code = -1;
    try {
      return Play_Command(text.data(), from_script);
    } catch (const ProgramExit& e) {
      code = e.code;
      return -100;
    }
  }

  // The colour at the centre of the screen: which picture is shown.
  uint8_t Centre() { return ScreenRow(driver_yres / 2)[driver_xres / 2]; }

  std::string Out() { return machine.console_output(); }

  int code = -1;
};

// Files in the folder, the command, and what must come of it.
struct Dispatch {
  const char* what;
  std::vector<std::pair<const char*, int>> files;  // name, 1..255: a GIF of that colour, 0: junk
  const char* command;                             // relative to the folder
  int code;                                        // -1: no error
  uint8_t centre;                                  // colour shown when there is no error
  const char* message;  // expected in the output ("" for none); %D is the folder
};

class PlayListDispatch : public PlayListTest, public ::testing::WithParamInterface<Dispatch> {};

TEST_P(PlayListDispatch, ChoosesTheFileAndHandler) {
  const Dispatch& d = GetParam();
  for (const auto& [name, colour] : d.files) dir.write(name, colour ? Gif(uint8_t(colour)) : kJunk);
  const std::string folder = dir.path("");
  int result = Run(folder + d.command);
  EXPECT_EQ(code, d.code) << d.what << "\n" << Out();
  if (d.code == -1) {
    EXPECT_EQ(result, 0) << d.what;
    EXPECT_EQ(Centre(), d.centre) << d.what;
    EXPECT_EQ(delayed_fade, 1) << d.what;
  }
  std::string message = d.message;
  for (size_t at; (at = message.find("%D")) != std::string::npos;) message.replace(at, 2, folder);
  EXPECT_NE(Out().find(message), std::string::npos) << d.what << "\n" << Out();
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlayListDispatch,
    ::testing::Values(
        Dispatch{"bare name: .TGA comes before .GIF and .PCX in the table",
                 {{"intro.gif", 0}, {"INTRO.tga", 0}, {"intro.pcx", 0}},
                 "INTRO",
                 ERR_TGA_EOF,
                 0,
                 "Unexpected End of File: %DINTRO.tga"},
        Dispatch{"bare name: .GIF before .PCX and .FLC",
                 {{"intro.GIF", 40}, {"intro.pcx", 0}, {"intro.flc", 0}},
                 "intro",
                 -1,
                 40,
                 ""},
        Dispatch{"bare name: .FLI before everything but .VSL",
                 {{"intro.fli", 0}, {"intro.gif", 40}},
                 "intro",
                 ERR_FLI_EOF,
                 0,
                 ""},
        Dispatch{"bare name: .VSL first, played by its own player",
                 {{"intro.vsl", 0}, {"intro.fli", 0}},
                 "intro",
                 ERR_VSL_EOF,
                 0,
                 "Unexpected End of File: %Dintro.vsl\n"},
        Dispatch{"bare name found under no extension",
                 {{"other.gif", 40}},
                 "INTRO",
                 ERR_NOT_FOUND,
                 0,
                 "File not found: %DINTRO.*\n"},
        Dispatch{
            "extension compared without regard to case", {{"pic.gif", 77}}, "PIC.GiF", -1, 77, ""},
        Dispatch{".BMP that exists is an unsupported type",
                 {{"a.bmp", 0}},
                 "A.BMP K",
                 ERR_FILE_TYPE,
                 0,
                 "Unsupported file type: .BMP\nPlease enter a .VSL, .FLI, .TXT, .TGA, .GIF, "
                 ".PCX, or .FLC file.\n"},
        Dispatch{".BMP that does not exist is not found",
                 {{"b.gif", 40}},
                 "A.BMP",
                 ERR_NOT_FOUND,
                 0,
                 "File not found: %DA.BMP\n"},
        Dispatch{"a wildcard in the extension is refused once a file is found",
                 {{"a.gif", 40}},
                 "*.GI?",
                 ERR_FILE_TYPE,
                 0,
                 "Unsupported file type: .GI?\n"},
        Dispatch{".FLC goes to the FLC player",
                 {{"m.flc", 0}},
                 "m.flc",
                 ERR_FLC_EOF,
                 0,
                 "Unexpected End of File: %Dm.flc\n"},
        Dispatch{"a bad parameter ends the item",
                 {{"a.gif", 40}},
                 "a.gif Z9",
                 ERR_UNKNOWN_PARAM,
                 0,
                 "Unknown file parameter: Z9\n"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(PlayListTest, DefaultLoopFollowsWildcardsAndScripts) {
  dir.write("a.gif", Gif(5));
  const struct {
    const char* command;
    uint8_t from_script;
    int16_t loop;
  } cases[] = {{"a.gif", 0, 0}, {"a.gi?", 1, 1}, {"?.gif", 0, 1}, {"a.gif", 1, 1}};
  // "a.gi?" from a script: the wildcard is in the extension, so code 4 comes after the loop
  // count is set; only the count matters here.
  for (const auto& c : cases) {
    Run(dir.path(c.command), c.from_script);
    EXPECT_EQ(default_loop, c.loop) << c.command << " from script " << int(c.from_script);
  }
}

TEST_F(PlayListTest, TextFileOnAScriptLineIsRefused) {
  dir.write("show.txt", {'a', '.', 'g', 'i', 'f', '\n'});
  Run(dir.path("show.txt"), 1);
  EXPECT_EQ(code, ERR_FILE_TYPE);
  EXPECT_NE(Out().find("Unsupported file type: " + dir.path("show.txt") + "\n"), std::string::npos);
}

TEST_F(PlayListTest, ScriptFromTheCommandLineRunsAndItsParametersAreIgnored) {
  dir.write("a.gif", Gif(61));
  const std::string line = dir.path("a.gif") + "\n";
  dir.write("show.txt", std::vector<uint8_t>(line.begin(), line.end()));
  EXPECT_EQ(Run(dir.path("SHOW.TXT") + " K"), 0) << Out();
  EXPECT_EQ(code, -1);
  EXPECT_EQ(Centre(), 61);
  EXPECT_EQ(PlayParams.keep, 0) << "K after the script name is not handed on";
}

// A wildcard plays every match in name order (without regard to case); Esc during the owed
// pause of the second picture ends the list there.
class PlayListQuit : public PlayListTest {
 protected:
  PlayListQuit() : PlayListTest(MachineOptions({KeyAt(7.0, KEY_ESC)})) {}
};

TEST_F(PlayListQuit, QuitInTheMiddleOfAListStopsIt) {
  dir.write("a2.gif", Gif(10));
  dir.write("B1.gif", Gif(20));
  dir.write("c3.gif", Gif(30));
  dir.write("d4.gif", Gif(40));
  const double start = machine.now_ms();
  EXPECT_EQ(Run(dir.path("*.GIF")), -1);
  EXPECT_EQ(code, -1);
  // a2 at once, B1 after a2's five seconds, c3 would follow at ten: Esc at seven ends it.
  EXPECT_NEAR(machine.now_ms() - start, 7000, 200);
  EXPECT_EQ(Centre(), 20) << "the second in name order is the last one shown";
  EXPECT_EQ(abortFlag, 1);
}

TEST_F(PlayListTest, WildcardListPlaysEveryMatchInNameOrder) {
  dir.write("a2.gif", Gif(10));
  dir.write("B1.gif", Gif(20));
  dir.write("c3.gif", Gif(30));
  const double start = machine.now_ms();
  EXPECT_EQ(Run(dir.path("*.gif") + " P1"), 0);
  // Two owed pauses of one second, plus the drawing of three pictures.
  const double elapsed = machine.now_ms() - start;
  EXPECT_GE(elapsed, 2000);
  EXPECT_LT(elapsed, 2500);
  EXPECT_EQ(Centre(), 30);
}

}  // namespace
}  // namespace vistrel::test
