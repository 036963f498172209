// The README is a user's guide: every command it shows with a `$` is run here, in a folder laid
// out as the guide assumes, and what the guide says it does is checked. A command added to the
// README without a case here fails the first test.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "control/help_pages.h"
#include "host/crc32.h"
#include "image/snapshot.h"
#include "lib/flc_writer.h"
#include "lib/fli_writer.h"
#include "lib/gif_writer.h"
#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  return test::ReadTextFile(p.string());
}

std::vector<std::string> ReadmeCommands() {
  std::istringstream in(ReadText(fs::path(VISTREL_SOURCE_DIR) / "README.md"));
  std::vector<std::string> commands;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("    $ ", 0) == 0) commands.push_back(line.substr(6));
  return commands;
}

// The folder the guide's commands run in: the build's binary and manual page under build/, the
// demo show in build/demo, and the files its examples name.
class Guide {
 public:
  Guide() {
    fs::create_directories(dir.path("build"));
    fs::create_symlink(VISTREL_BINARY, dir.path("build/vistrel"));
    fs::create_symlink(std::string(VISTREL_BUILD_DIR) + "/vistrel.1", dir.path("build/vistrel.1"));
    test::ProgramResult demo =
        test::RunProgram(std::string(VISTREL_BUILD_DIR) + "/make_demo", {dir.path("build/demo")});
    EXPECT_EQ(demo.status, 0) << demo.err;

    for (const char* name : {"SLIDES/ONE.GIF", "SLIDES/two.gif"}) {
      tools::GifPicture gif;
      gif.width = 64;
      gif.height = 48;
      gif.global_palette.assign(768, 0);
      for (int i = 0; i < 256; ++i) gif.global_palette[i * 3 + 1] = uint8_t(i);
      tools::GifFrame f;
      f.width = 64;
      f.height = 48;
      for (int i = 0; i < 64 * 48; ++i) f.pixels.push_back(uint8_t(i * 7 + name[7]));
      gif.frames.push_back(f);
      dir.write(name, tools::WriteGif(gif));
    }
    std::vector<tools::FliPicture> frames(4);
    for (size_t n = 0; n < frames.size(); ++n) {
      frames[n].pixels.assign(tools::FLI_PICTURE_BYTES, uint8_t(n + 1));
      frames[n].palette.assign(768, uint8_t(10 * n));
    }
    dir.write("DEMO.FLI", tools::EncodeFli(frames, 5));
    dir.write("INTRO.FLC", Flc(400, 300));
    // Larger than the DOS memory left when there is no EMS: it has to stream from its file.
    dir.write("BIG.FLC", Flc(640, 480));
    // A show copied from a DOS machine's drive C:, with the case its files had there.
    dir.write("oldpc/ANIM/Intro.fli", tools::EncodeFli(frames, 5));
    dir.write("oldpc/ANIM/SHOW.TXT", "C:\\ANIM\\INTRO.FLI L1\r\nc:\\anim\\intro.fli L1 S2\r\n");
  }

  // Runs a shell command line in the folder with build/ first on the PATH and HOME here.
  test::ProgramResult Run(const std::string& command, const std::string& env = "") const {
    return test::RunProgram("/bin/sh",
                            {"-c", "PATH='" + dir.path("build") + "':\"$PATH\" HOME='" +
                                       dir.path() + "' " + env + " sh -c '" + Quote(command) + "'"},
                            dir.path());
  }
  // The same vistrel command with the options a test run needs (no window, emulated time, and
  // whatever keys end it) inserted after the program's name, unless it already has them.
  test::ProgramResult RunVistrel(std::string command, const std::string& extra = "") const {
    std::string options;
    if (command.find("--headless") == std::string::npos) options += " --headless";
    if (command.find("--virtual-clock") == std::string::npos) options += " --virtual-clock";
    if (!extra.empty()) options += " " + extra;
    const size_t at = command.find("vistrel");
    command.insert(at + 7, options);
    return Run(command);
  }

  test::TempDir dir;

 private:
  // A movie of three pictures of noise, which no run-length coding shrinks.
  static std::vector<uint8_t> Flc(int width, int height) {
    std::vector<tools::FlcPicture> pictures(3);
    uint32_t seed = 1;
    for (tools::FlcPicture& p : pictures) {
      p.width = width;
      p.height = height;
      for (int i = 0; i < width * height; ++i) {
        seed = seed * 1103515245u + 12345u;
        p.pixels.push_back(uint8_t(seed >> 16));
      }
      p.palette.assign(768, 0);
      for (int i = 0; i < 768; ++i) p.palette[i] = uint8_t(i % 64);
    }
    return tools::EncodeFlc(pictures);
  }

  static std::string Quote(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out;
  }
};

bool HostHasOption(const std::string& option) {
  return test::RunVistrel({"--help"}).out.find(option) != std::string::npos;
}

// CRC-32 of a PNG's RGB24 pixels, as frames.log gives it.
std::string PngCrc(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return "unreadable " + path;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return "bad " + path;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", host::Crc32(rgb.data(), rgb.size()));
  return hex;
}

struct Case {
  std::string command;
  std::function<void(const Guide&, const std::string&)> check;
};

void ExpectClean(const test::ProgramResult& r, const std::string& command) {
  EXPECT_EQ(r.status, 0) << command << "\n" << r.out << r.err;
  EXPECT_EQ(r.err, "") << command;
}

const std::vector<Case>& VistrelCases() {
  static const std::vector<Case> cases = {
      {"vistrel",
       [](const Guide& g, const std::string& c) {
         // As written, in a terminal with no display: the help pages need no window.
         test::ProgramResult r = g.Run(c, "DISPLAY= WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11");
         ExpectClean(r, c);
         EXPECT_NE(r.out.find("VISTREL CONTROL KEYS"), std::string::npos) << r.out;
       }},
      {"vistrel 'SLIDES/*.GIF' I1 O1",
       [](const Guide& g, const std::string& c) {
         ExpectClean(g.RunVistrel(c, "--frames=out"), c);
         // Both pictures were shown, each with the parameters.
         EXPECT_FALSE(ReadText(g.dir.path("out/000002.png")).empty());
         // What the README says of the wildcard left to the shell, which matches two names.
         g.dir.write("SLIDES/THREE.GIF", ReadText(g.dir.path("SLIDES/ONE.GIF")));
         test::ProgramResult r = g.RunVistrel("vistrel SLIDES/*.GIF I1 O1");
         EXPECT_EQ(r.status, 7) << r.out;
         EXPECT_NE(r.out.find("Unknown file parameter"), std::string::npos) << r.out;
       }},
      {"vistrel DEMO.FLI L3 S2",
       [](const Guide& g, const std::string& c) { ExpectClean(g.RunVistrel(c), c); }},
      // A single movie named without L plays until a control key: Esc after a few passes.
      {"vistrel INTRO.FLC X800 Y600",
       [](const Guide& g, const std::string& c) {
         ExpectClean(g.RunVistrel(c, "--keys=2:Esc --frames=out"), c);
         EXPECT_NE(ReadText(g.dir.path("out/frames.log")).find(" 800 600 "), std::string::npos)
             << "not shown on an 800x600 screen";
       }},
      {"vistrel --ems=0 --xms=0 BIG.FLC",
       [](const Guide& g, const std::string& c) {
         ExpectClean(g.RunVistrel(c, "--keys=3:Esc --frames=out"), c);
         EXPECT_NE(ReadText(g.dir.path("out/frames.log")).find(" 640 480 "), std::string::npos);
       }},
      {"vistrel --headless --virtual-clock --frames=out DEMO.FLI L1",
       [](const Guide& g, const std::string& c) {
         ExpectClean(g.RunVistrel(c), c);
         EXPECT_TRUE(fs::exists(g.dir.path("out/000001.png")));
         EXPECT_FALSE(ReadText(g.dir.path("out/frames.log")).empty());
       }},
      {"cd build/demo && ../vistrel --headless --virtual-clock --frames=tour SHOW.TXT",
       [](const Guide& g, const std::string& c) {
         ExpectClean(g.RunVistrel(c), c);
         // The tour's pictures in docs/ are frames of this very run, and the show lasts as
         // long as the tour says (its last picture, the fade-out's black, ends it).
         const std::string log = ReadText(g.dir.path("build/demo/tour/frames.log"));
         ASSERT_GT(log.size(), 20u);
         const size_t last = log.rfind('\n', log.size() - 2) + 1;
         const double seconds = std::stod(log.substr(log.find(' ', last) + 1)) / 1000;
         const std::string stated = std::to_string(int(seconds + 0.5)) + "-second show";
         EXPECT_NE(ReadText(fs::path(VISTREL_SOURCE_DIR) / "README.md").find(stated),
                   std::string::npos)
             << "the tour's show lasts " << seconds << " s";
         for (const char* picture : {"tour-title.png", "tour-movie.png", "tour-colours.png"}) {
           const std::string crc = PngCrc(std::string(VISTREL_SOURCE_DIR) + "/docs/" + picture);
           EXPECT_NE(log.find(" " + crc + "\n"), std::string::npos)
               << "docs/" << picture << " (" << crc << ") is no frame of the tour; make it again";
         }
       }},
      {"vistrel --drive=C:oldpc 'C:\\ANIM\\SHOW.TXT'",
       [](const Guide& g, const std::string& c) {
         if (!HostHasOption("--drive")) GTEST_SKIP() << "--drive is not built yet";
         ExpectClean(g.RunVistrel(c), c);
       }},
      {"vistrel --info DEMO.FLI BIG.FLC",
       [](const Guide& g, const std::string& c) {
         const test::ProgramResult r = g.RunVistrel(c);
         ExpectClean(r, c);
         EXPECT_NE(r.out.find("DEMO.FLI\n  kind: FLI\n"), std::string::npos) << r.out;
         EXPECT_NE(r.out.find("BIG.FLC\n  kind: FLC\n"), std::string::npos) << r.out;
       }},
      {"vistrel --thumbnail=128 INTRO.FLC intro.png",
       [](const Guide& g, const std::string& c) {
         ExpectClean(g.RunVistrel(c), c);
         EXPECT_EQ(ReadText(g.dir.path("intro.png")).substr(1, 3), "PNG");
       }},
      {"vistrel build/demo/SHOW.TXT",
       [](const Guide& g, const std::string& c) {
         if (!HostHasOption("--drive")) GTEST_SKIP() << "script-folder lookup is not built yet";
         ExpectClean(g.RunVistrel(c), c);
       }},
      {"vistrel --headless --virtual-clock --export=show.gif build/demo/SHOW.TXT",
       [](const Guide& g, const std::string& c) {
         if (!HostHasOption("--export")) GTEST_SKIP() << "--export is not built yet";
         const test::ProgramResult r = g.RunVistrel(c);
         EXPECT_EQ(r.status, 0) << c << "\n" << r.out << r.err;
         // Its one line: what was written.
         EXPECT_EQ(r.err.rfind("vistrel: exported show.gif: ", 0), 0u) << r.err;
         EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
         EXPECT_EQ(ReadText(g.dir.path("show.gif")).substr(0, 6), "GIF89a");
       }},
  };
  return cases;
}

// The build commands run in the source folder on this build (BUILD), one after another.
const std::vector<Case>& MakeCases() {
  static const std::vector<Case> cases = {
      {"make demo",
       [](const Guide& g, const std::string& c) {
         test::ProgramResult r =
             g.Run("cd '" + std::string(VISTREL_SOURCE_DIR) + "' && " + c + " BUILD='" +
                   VISTREL_BUILD_DIR + "' DEMO_OPTIONS='--headless --virtual-clock'");
         EXPECT_EQ(r.status, 0) << r.out << r.err;
       }},
      // Not run from inside a test run: what it would do.
      {"make test",
       [](const Guide& g, const std::string& c) {
         test::ProgramResult r = g.Run("cd '" + std::string(VISTREL_SOURCE_DIR) + "' && " + c +
                                       " -n BUILD='" + VISTREL_BUILD_DIR + "'");
         EXPECT_EQ(r.status, 0) << r.out << r.err;
         EXPECT_NE(r.out.find("scripts/setup"), std::string::npos) << r.out;
         EXPECT_NE(r.out.find("ctest"), std::string::npos) << r.out;
       }},
      {"make install PREFIX=$HOME/.local",
       [](const Guide& g, const std::string& c) {
         test::ProgramResult r =
             g.Run("cd '" + std::string(VISTREL_SOURCE_DIR) + "' && " + c + " BUILD='" +
                   VISTREL_BUILD_DIR + "' PKG_BUILD='" + VISTREL_BUILD_DIR + "'");
         EXPECT_EQ(r.status, 0) << r.out << r.err;
         EXPECT_TRUE(fs::exists(g.dir.path(".local/bin/vistrel")));
         EXPECT_TRUE(fs::exists(g.dir.path(".local/share/man/man1/vistrel.1.gz")));
         EXPECT_TRUE(fs::exists(g.dir.path(".local/share/applications/vistrel.desktop")));
       }},
      {"make deb",
       [](const Guide& g, const std::string& c) {
         test::ProgramResult r =
             g.Run("cd '" + std::string(VISTREL_SOURCE_DIR) + "' && " + c + " BUILD='" +
                   VISTREL_BUILD_DIR + "' PKG_BUILD='" + VISTREL_BUILD_DIR + "'");
         EXPECT_EQ(r.status, 0) << r.out << r.err;
         EXPECT_EQ(g.Run(std::string("ls '") + VISTREL_BUILD_DIR + "'/vistrel_*.deb").status, 0);
       }},
      {"man ./build/vistrel.1",
       [](const Guide& g, const std::string& c) {
         test::ProgramResult r = g.Run(c, "MANPAGER=cat MANWIDTH=80");
         EXPECT_EQ(r.status, 0) << r.err;
         EXPECT_NE(r.out.find("SYNOPSIS"), std::string::npos) << r.out;
       }},
  };
  return cases;
}

TEST(Readme, EveryCommandItShowsHasACaseHereAndEveryCaseIsInIt) {
  const std::vector<std::string> shown = ReadmeCommands();
  ASSERT_FALSE(shown.empty());
  std::set<std::string> known;
  for (const auto* cases : {&VistrelCases(), &MakeCases()})
    for (const Case& c : *cases) known.insert(c.command);
  for (const std::string& command : shown)
    EXPECT_TRUE(known.count(command)) << "README command without a test: " << command;
  for (const std::string& command : known)
    EXPECT_NE(std::find(shown.begin(), shown.end(), command), shown.end())
        << "no longer in the README: " << command;
}

// What the README, the manual page and the help pages say in figures and names is what the
// program does.
TEST(Readme, FiguresAndNamesAgreeWithTheProgram) {
  const std::string readme = ReadText(fs::path(VISTREL_SOURCE_DIR) / "README.md");
  const std::string manual = ReadText(fs::path(VISTREL_BUILD_DIR) / "vistrel.1");
  std::string help;
  for (const char* page : help_pages) help += page;
  Guide g;

  // The tour shows the demo's whole script, line for line.
  std::istringstream script(ReadText(g.dir.path("build/demo/SHOW.TXT")));
  for (std::string line; std::getline(script, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_NE(readme.find("    " + line + "\n"), std::string::npos) << "not in the tour: " << line;
  }

  // Snapshot names: the frame number after as much of the name as leaves eight characters.
  for (const auto& [frame, name] :
       {std::pair{41, "AIRPLA41.GIF"}, std::pair{123, "AIRPL123.GIF"}}) {
    char made[80];
    MakeSnapName("AIRPLANE.FLI", int16_t(frame), ".GIF", made);
    EXPECT_EQ(std::string(made), name);
    EXPECT_NE(readme.find(name), std::string::npos) << name;
  }
  for (const std::string* text : std::vector<const std::string*>{&manual, &help}) {
    EXPECT_NE(text->find("AIRPLA41.GIF"), std::string::npos);
    EXPECT_EQ(text->find("four\\-digit"), std::string::npos);
    EXPECT_EQ(text->find("4 digit"), std::string::npos);
  }

  // A second signal: 128 + N in both, 130 for a second Ctrl-C.
  EXPECT_NE(readme.find("| 128 + N |"), std::string::npos);
  EXPECT_NE(manual.find("128+"), std::string::npos);
  EXPECT_EQ(manual.find(".B 130"), std::string::npos) << "a status of its own for Ctrl-C only";

  // Examples that a shell would change are quoted.
  EXPECT_NE(manual.find("\\-\\-drive=C:/media/show 'C:"), std::string::npos);
  EXPECT_NE(manual.find("'SLIDES/*.GIF'"), std::string::npos);
}

class ReadmeCommand : public ::testing::TestWithParam<size_t> {};

TEST_P(ReadmeCommand, RunsAsTheGuideSays) {
  const Case& c = VistrelCases()[GetParam()];
  Guide guide;
  c.check(guide, c.command);
}

INSTANTIATE_TEST_SUITE_P(Vistrel, ReadmeCommand,
                         ::testing::Range(size_t(0), VistrelCases().size()));

// One after another: they share the build folder.
TEST(Readme, BuildInstallAndManualCommandsWork) {
  Guide guide;
  for (const Case& c : MakeCases()) {
    SCOPED_TRACE(c.command);
    c.check(guide, c.command);
  }
}

}  // namespace
}  // namespace vistrel
