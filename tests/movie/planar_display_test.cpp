// The four-plane display: entering it, drawing pages and flipping between them, and leaving it
// around a snapshot with the display as it was.
#include <cstring>

#include "memory/memory.h"
#include "movie/planar.h"
#include "movie/planar_fixture.h"
#include "support/vsl_pictures.h"

namespace vistrel {
namespace {

using test::VslPalette;
using test::VslPixels;
using test::VslRgb;

class PlanarDisplayTest : public test::PlanarFixture {};

TEST_F(PlanarDisplayTest, EnteringShowsPageZeroBlackAndFramesAlternatePages) {
  std::memset(platform::MK_FP(0xA000, 0), 0x2A, 64000);  // the mode 13h screen had a picture
  Init_Planar();
  EXPECT_EQ(current_mode, PLANAR_MODE);
  EXPECT_FALSE(card().seq.chain4());
  EXPECT_EQ(card().crtc.start_address(), 0);
  for (int p = 0; p < 4; ++p) {
    const std::vector<uint8_t> plane = Plane(p);
    EXPECT_TRUE(std::all_of(plane.begin(), plane.begin() + PLANAR_PAGE_BYTES,
                            [](uint8_t v) { return v == 0; }))
        << "plane " << p;
  }
  EXPECT_EQ(Shown(), std::vector<uint8_t>(64000 * 3, 0));  // colour 0 of the default palette

  const std::vector<uint8_t> first = VslPixels(1), second = VslPixels(2);
  own_palette = 1;
  const std::vector<uint8_t> palette = VslPalette(3);
  ShowPlanarFrame(first.data(), palette.data(), 1);
  EXPECT_EQ(card().crtc.start_address(), PLANAR_PAGE_BYTES);
  // Source byte 0 goes to plane 0 at the page's first byte, byte 1 to plane 1, byte 4 to
  // plane 0 one further.
  EXPECT_EQ(Plane(0)[PLANAR_PAGE_BYTES], first[0]);
  EXPECT_EQ(Plane(1)[PLANAR_PAGE_BYTES], first[1]);
  EXPECT_EQ(Plane(0)[PLANAR_PAGE_BYTES + 1], first[4]);
  EXPECT_EQ(Plane(3)[PLANAR_PAGE_BYTES + 15999], first[63999]);
  NextRetrace();
  EXPECT_EQ(Shown(), VslRgb(first, palette));

  own_palette = 0;
  ShowPlanarFrame(second.data(), palette.data(), 1);
  EXPECT_EQ(card().crtc.start_address(), 0);
  EXPECT_EQ(Shown(), VslRgb(first, palette)) << "the flip shows only from the next retrace";
  NextRetrace();
  EXPECT_EQ(Shown(), VslRgb(second, palette));
}

TEST_F(PlanarDisplayTest, PlaneByPlaneSourceFillsEachPlaneInTurn) {
  Init_Planar();
  std::vector<uint8_t> planes(64000);
  for (int k = 0; k < 64000; ++k) planes[k] = uint8_t(k / 16000 * 50 + k % 7);
  ShowPlanarFrame(planes.data(), default_palette, 0);
  for (int p = 0; p < 4; ++p) {
    const std::vector<uint8_t> plane = Plane(p);
    EXPECT_TRUE(std::equal(plane.begin() + PLANAR_PAGE_BYTES, plane.begin() + 2 * PLANAR_PAGE_BYTES,
                           planes.begin() + p * PLANAR_PAGE_BYTES))
        << "plane " << p;
  }
}

// What a snapshot needs: the page on display as an ordinary mode 13h screen; and afterwards
// both pages, the registers and the picture exactly as before, with the linear picture of the
// VSL frames in work_buffer2 untouched.
TEST_F(PlanarDisplayTest, LeavingAndReenteringKeepsTheDisplayAndTheLinearPicture) {
  Init_Planar();
  own_palette = 1;
  const std::vector<uint8_t> palette = VslPalette(1);
  const std::vector<uint8_t> older = VslPixels(4), shown = VslPixels(5);
  ShowPlanarFrame(older.data(), palette.data(), 1);
  ShowPlanarFrame(shown.data(), palette.data(), 1);
  NextRetrace();
  for (int k = 0; k < 64000; ++k) work_buffer2[k] = uint8_t(k * 31 + 7);
  const std::vector<uint8_t> linear(work_buffer2, work_buffer2 + 64000);
  std::vector<std::vector<uint8_t>> before;
  for (int p = 0; p < 4; ++p) before.push_back(Plane(p));
  const uint16_t start = card().crtc.start_address();
  const std::vector<uint8_t> picture = Shown();
  ASSERT_EQ(picture, VslRgb(shown, palette));

  Leave_Planar(work_buffer);
  EXPECT_EQ(current_mode, 0x13);
  EXPECT_TRUE(card().seq.chain4());
  EXPECT_EQ(std::vector<uint8_t>(platform::MK_FP(0xA000, 0), platform::MK_FP(0xA000, 0) + 64000),
            shown);
  NextRetrace();
  EXPECT_EQ(Shown(), picture);

  std::memset(work_buffer, 0xEE, 65536);  // the snapshot writer's work area
  Reenter_Planar();
  EXPECT_EQ(current_mode, PLANAR_MODE);
  EXPECT_FALSE(card().seq.chain4());
  EXPECT_EQ(card().crtc.start_address(), start);
  EXPECT_EQ(card().crtc.address_shift(), 0);
  for (int p = 0; p < 4; ++p) {
    const std::vector<uint8_t> plane = Plane(p);
    EXPECT_TRUE(std::equal(plane.begin(), plane.begin() + 2 * PLANAR_PAGE_BYTES, before[p].begin()))
        << "plane " << p;
  }
  NextRetrace();
  EXPECT_EQ(Shown(), picture);
  EXPECT_EQ(std::vector<uint8_t>(work_buffer2, work_buffer2 + 64000), linear);
  // And drawing goes on into the other page.
  ShowPlanarFrame(older.data(), palette.data(), 1);
  NextRetrace();
  EXPECT_EQ(Shown(), VslRgb(older, palette));
}

TEST_F(PlanarDisplayTest, OnTheModeThirteenScreenLeavingAndReenteringChangeNothing) {
  uint8_t* screen = platform::MK_FP(0xA000, 0);
  for (int k = 0; k < 64000; ++k) screen[k] = uint8_t(k % 251);
  std::vector<std::vector<uint8_t>> before;
  for (int p = 0; p < 4; ++p) before.push_back(Plane(p));
  const std::vector<uint8_t> linear(work_buffer2, work_buffer2 + 64000);
  Leave_Planar(work_buffer);
  EXPECT_EQ(planar_start, NO_PLANAR_START);
  EXPECT_EQ(current_mode, 0x13);
  Reenter_Planar();
  EXPECT_EQ(current_mode, 0x13);
  EXPECT_TRUE(card().seq.chain4());
  for (int p = 0; p < 4; ++p) EXPECT_EQ(Plane(p), before[p]) << "plane " << p;
  EXPECT_EQ(std::vector<uint8_t>(work_buffer2, work_buffer2 + 64000), linear);
}

}  // namespace
}  // namespace vistrel
