// PlayVSL on a whole emulated PC: every frame kind and type of both families ends on the
// right picture with the right palette, and damaged files end with code 18 and its message.
#include "movie/vsl_player.h"

#include <string>
#include <vector>

#include "control/fatal_error.h"
#include "control/program_state.h"
#include "lib/vsl_writer.h"
#include "movie/planar_fixture.h"
#include "platform/dos.h"
#include "support/test_machine.h"
#include "support/vsl_pictures.h"

namespace vistrel {
namespace {

using tools::Bytes;
using tools::VslFamily;
using tools::VslPicture;

class VslPlayerTest : public test::PlanarFixture {
 protected:
  int Play(const Bytes& movie, const std::string& params = " L1") {
    path_ = dir_.write("MOVIE.VSL", movie);
    std::string text = params;
    return PlayVSL(path_.data(), text.data());
  }
  // Plays the movie expecting the program to end; returns the exit code.
  int PlayFailing(const Bytes& movie) {
    try {
      Play(movie);
    } catch (const ProgramExit& e) {
      return e.code;
    }
    return -1;
  }
  test::TempDir dir_;
  std::string path_;
};

struct KindsCase {
  const char* what;
  VslFamily family;
  std::vector<int> kinds;  // one frame each; 3 waits
  bool direct = false;     // the direct variant of kinds 4 to 6
};

// Each frame a new picture in a new palette: the movie must end on its last picture (the last
// one drawn, for a movie ending in a wait) in that picture's own colours.
TEST_F(VslPlayerTest, EveryKindAndTypeEndsOnItsLastPicture) {
  const KindsCase cases[] = {
      {"direct raw", VslFamily::Direct, {0, 0, 0}},
      {"direct run-length", VslFamily::Direct, {1, 1, 1}},
      {"direct delta", VslFamily::Direct, {1, 2, 2}},
      {"direct, then a wait", VslFamily::Direct, {0, 2, 3}},
      {"four-plane raw", VslFamily::Planar, {0, 0, 0}},
      {"four-plane run-length", VslFamily::Planar, {1, 1, 1}},
      {"four-plane delta", VslFamily::Planar, {0, 2, 2}},
      {"planes", VslFamily::Planar, {5, 5, 5}},
      {"plane run-length and page delta", VslFamily::Planar, {6, 6, 4, 4}},
      {"planes, page delta and a wait", VslFamily::Planar, {5, 6, 4, 3}},
      {"direct planes", VslFamily::Planar, {5, 5, 5}, true},
      {"direct plane run-length and page delta", VslFamily::Planar, {6, 5, 4, 4}, true},
      // The linear picture of kinds 0 to 2 lives on under the page kinds in between.
      {"linear delta after page frames", VslFamily::Planar, {1, 6, 4, 2}},
  };
  for (const KindsCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::vector<VslPicture> pictures;
    int last = 0;
    for (size_t i = 0; i < c.kinds.size(); ++i) {
      VslPicture p;
      p.kind = c.kinds[i];
      p.direct = c.direct;
      if (p.kind != tools::VSL_WAIT) {
        p.pixels = test::VslPixels(int(i));
        p.palette = test::VslPalette(int(i));
        last = int(i);
      }
      pictures.push_back(p);
    }
    const int free_handle = platform::DosOpen(dir_.write("PROBE", "x").c_str(), 0);
    platform::DosClose(free_handle);
    EXPECT_EQ(Play(tools::EncodeVsl(pictures, c.family)), 0);
    NextRetrace();
    EXPECT_EQ(Shown(), test::VslRgb(test::VslPixels(last), test::VslPalette(last)));
    EXPECT_EQ(current_mode, c.family == VslFamily::Planar ? PLANAR_MODE : 0x13);
    const int handle = platform::DosOpen(path_.c_str(), 0);
    EXPECT_EQ(handle, free_handle) << "the movie file was closed";
    platform::DosClose(handle);
  }
}

// The writer leaves the palette out where it does not change; the frames without one keep
// the palette before them.
TEST_F(VslPlayerTest, PaletteOnSomeFramesOnly) {
  std::vector<VslPicture> pictures = test::VslPictures(3);
  pictures[2].palette = test::VslPalette(7);
  const Bytes movie = tools::EncodeVsl(pictures, VslFamily::Direct);
  std::vector<bool> flagged;
  for (size_t at = 0; at + 6 <= movie.size(); at += 6 + (movie[at + 4] | movie[at + 5] << 8))
    flagged.push_back((movie[at + 3] & 0x80) != 0);
  EXPECT_EQ(flagged, (std::vector<bool>{true, false, true}));

  pictures.pop_back();
  EXPECT_EQ(Play(tools::EncodeVsl(pictures, VslFamily::Direct)), 0);
  NextRetrace();
  EXPECT_EQ(Shown(), test::VslRgb(test::VslPixels(1), test::VslPalette(0)));
  EXPECT_EQ(Play(movie), 0);
  NextRetrace();
  EXPECT_EQ(Shown(), test::VslRgb(test::VslPixels(2), test::VslPalette(7)));
}

// Entering the four-plane display leaves the DAC black for a frame with its own palette; a
// direct page frame must still be shown in it.
TEST_F(VslPlayerTest, FirstDirectPageFrameGetsItsOwnPalette) {
  const Bytes pixels = test::VslPixels(3), palette = test::VslPalette(5);
  const Bytes zeros(tools::VSL_PICTURE_BYTES, 0);
  const Bytes first_frames[] = {
      tools::VslFrame(0, tools::VSL_DELTA4 | tools::VSL_DIRECT_FLAG,
                      tools::VslDelta4Data(zeros.data(), pixels.data()), palette),
      tools::VslFrame(0, tools::VSL_RLL4 | tools::VSL_DIRECT_FLAG,
                      tools::VslRll4Data(pixels.data()), palette),
  };
  for (const Bytes& movie : first_frames) {
    TearDown();
    SetUp();
    EXPECT_EQ(Play(movie), 0);
    NextRetrace();
    EXPECT_EQ(Shown(), test::VslRgb(pixels, palette));
  }
}

TEST_F(VslPlayerTest, DamagedFilesEndWithCodeEighteen) {
  const Bytes picture = test::VslPixels(0);
  const Bytes good = tools::VslFrame(0, tools::VSL_RLL | tools::VSL_DIRECT_FLAG,
                                     tools::VslRllData(picture.data()));
  struct Case {
    const char* what;
    Bytes movie;
  };
  std::vector<Case> cases = {
      {"type 4003h", tools::VslFrame(0, 0x4003, {})},
      {"an unknown kind", tools::VslFrame(0, 0x0007, {})},
      {"data cut short", Bytes(good.begin(), good.end() - 1)},
      {"a header cut short", Bytes(good.begin(), good.begin() + 3)},
      {"an empty file", {}},
      {"a picture shorter than the screen", tools::VslFrame(0, 0x4000, Bytes(63999))},
      {"a palette flag on too little data", tools::VslFrame(0, 0xC003, Bytes(700))},
      {"run-length data that ends early",
       tools::VslFrame(0, 0x4001, Bytes(good.begin() + 6, good.end() - 2))},
  };
  // A frame whose size would run past the work buffer.
  Bytes huge = {0, 0, 0, 0x40, 0xFA, 0xFF};
  huge.resize(6 + 0xFFFA);
  cases.push_back({"a frame larger than the work buffer", huge});
  // A good frame followed by an invalid one: the first is shown, then the program ends.
  Bytes two = good;
  const Bytes bad = tools::VslFrame(0, 0x4003, {});
  two.insert(two.end(), bad.begin(), bad.end());
  cases.push_back({"a good frame, then type 4003h", two});
  // Stray bytes after the last frame are read as a header; what they leave out is not taken
  // from an older frame.
  Bytes stray = good;
  stray.insert(stray.end(), {0xFF, 0xFF, 0xFF});
  cases.push_back({"a good frame, then 3 stray bytes", stray});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    EXPECT_EQ(PlayFailing(c.movie), ERR_VSL_EOF);
    EXPECT_EQ(machine_->machine().console_output(), "Unexpected End of File: " + path_ + "\n");
  }
}

}  // namespace
}  // namespace vistrel
