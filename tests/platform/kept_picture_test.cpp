// The adapter's kept picture, brought up to date a row at a time, against a picture taken whole
// after every step: the same pixels, registers and palette in every mode, and a change reported
// exactly when the pixels changed (a palette change alone included, bytes that change but give
// the same colours not).
#include "platform/kept_picture.h"

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "adapter_fixture.h"
#include "platform/vga_picture.h"

namespace vistrel::adapter_test {
namespace {

enum Screen { Mode13h, Unchained, Vesa8, Vesa16 };

class KeptPictureTest : public AdapterTest {
 protected:
  void SetMode(Screen screen) {
    switch (screen) {
      case Mode13h:
        int10(0x0013);
        break;
      case Unchained:
        int10(0x0013);
        Unchain(0x0F);
        break;
      case Vesa8:
      case Vesa16:
        ASSERT_EQ(int10(0x4F02, screen == Vesa8 ? 0x0101 : 0x0111).ax, 0x004F);
        break;
    }
  }
  void Colour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    out(0x3C8, index);
    out(0x3C9, r);
    out(0x3C9, g);
    out(0x3C9, b);
  }
  void Blank(bool blanked) {
    in(0x3DA);
    out(0x3C0, blanked ? 0x00 : 0x20);
  }
  // The window's first 64 KiB with bytes below 128: registers 128 and up stay unused.
  void Fill() {
    for (uint32_t i = 0; i < 0x10000; ++i) video(uint16_t(i))[0] = uint8_t((i * 7 + i / 311) & 127);
    for (int i = 0; i < 256; ++i) Colour(uint8_t(i), i % 64, (i * 3) % 64, (i * 5) % 64);
  }
};

TEST_F(KeptPictureTest, RowsDrawnAgainGiveTheWholePictureAndChangeOnlyWhenPixelsDo) {
  using Step = std::function<void()>;
  struct Case {
    const char* name;
    Step step;
    bool changes[4];  // in Mode13h, Unchained, Vesa8, Vesa16
  };
  const Case cases[] = {
      {"the first picture", [this] { Fill(); }, {true, true, true, true}},
      {"nothing done", [] {}, {false, false, false, false}},
      {"a byte written as it was",
       [this] { video(1000)[0] = video(1000)[0]; },
       {false, false, false, false}},
      {"a byte changed",
       [this] { video(1000)[0] = uint8_t((video(1000)[0] + 1) & 127); },
       {true, true, true, true}},
      {"an unused register's colour",
       [this] { Colour(200, 1, 2, 3); },
       {false, false, false, false}},
      {"a used register's colour",
       [this] { Colour(video(5000)[0], 63, 0, 63); },
       {true, true, true, false}},
      {"a byte of register 20, with 21 made alike",
       [this] {
         video(2000)[0] = 20;
         Colour(20, 9, 9, 9);
         Colour(21, 9, 9, 9);
       },
       {true, true, true, true}},
      {"the byte made 21: other registers, the same colour",
       [this] { video(2000)[0] = 21; },
       {false, false, false, true}},
      {"bytes and colours together",
       [this] {
         video(40000)[0] = 3;
         Colour(3, 0, 0, 0);
         Colour(64, 5, 5, 5);
       },
       {true, true, true, true}},
      {"blanked", [this] { Blank(true); }, {true, true, true, true}},
      {"drawn while blanked", [this] { video(30)[0] = 99; }, {false, false, false, false}},
      {"shown again", [this] { Blank(false); }, {true, true, true, true}},
      {"a pel mask that keeps every used register",
       [this] { out(0x3C6, 0x7F); },
       {false, false, false, false}},
      {"a pel mask that folds them", [this] { out(0x3C6, 0x0F); }, {true, true, true, false}},
      {"the start address moved",
       [this] {
         out16(0x3D4, 0x0C, 0x00);
         out16(0x3D4, 0x0D, 0x50);
         card().latch_start();
       },
       {true, true, false, false}},
      {"a byte changed after the move", [this] { video(9000)[0] ^= 1; }, {true, true, true, true}},
  };
  for (const Screen screen : {Mode13h, Unchained, Vesa8, Vesa16}) {
    SCOPED_TRACE("screen " + std::to_string(int(screen)));
    Attach();
    SetMode(screen);
    // Kept as the window takes it, as the frames log does (with the registers) and as the page
    // does (the registers alone where every pixel has one).
    platform::KeptPicture without(false), with(true), registers_only(true, false);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      c.step();
      card().flush();
      host::Picture whole, whole_plain;
      ASSERT_TRUE(platform::TakeVisiblePicture(card(), whole, true));
      ASSERT_TRUE(platform::TakeVisiblePicture(card(), whole_plain));
      host::Picture whole_registers = whole;
      if (!whole.indices.empty()) whole_registers.rgb.clear();
      // Told whether video memory changed as the adapter is: by the card.
      const bool memory_changed = card().memory_dirty;
      card().memory_dirty = false;
      const struct {
        platform::KeptPicture& kept;
        const host::Picture& expected;
      } takes[] = {{without, whole_plain}, {with, whole}, {registers_only, whole_registers}};
      for (const auto& take : takes) {
        SCOPED_TRACE(&take - takes);
        EXPECT_EQ(take.kept.update(card(), memory_changed), c.changes[screen]);
        const host::Picture& kept = take.kept.picture();
        ASSERT_EQ(kept.width, take.expected.width);
        ASSERT_EQ(kept.height, take.expected.height);
        EXPECT_TRUE(kept.rgb == take.expected.rgb);
        EXPECT_TRUE(kept.indices == take.expected.indices);
        EXPECT_TRUE(kept.palette == take.expected.palette);
        EXPECT_TRUE(kept == whole_plain);
      }
    }
  }
}

TEST_F(KeptPictureTest, AClearedPictureIsTakenAgainAsNew) {
  Attach();
  SetMode(Vesa8);
  Fill();
  card().flush();
  platform::KeptPicture kept;
  EXPECT_FALSE(kept.taken());
  EXPECT_TRUE(kept.update(card()));
  EXPECT_FALSE(kept.update(card()));
  kept.clear();
  EXPECT_FALSE(kept.taken());
  EXPECT_TRUE(kept.picture().rgb.empty());
  EXPECT_TRUE(kept.update(card()));
  EXPECT_EQ(kept.picture().width, 640);
}

// Through the adapter to a screen that draws from the registers (the page's): where every pixel
// has one, the pictures come without RGB, and a palette change alone still goes out; a 16-bit
// screen has no registers and comes in RGB. A frames log beside such a screen writes RGB, so
// the pictures then carry it.
TEST_F(KeptPictureTest, AScreenThatDrawsFromTheRegistersGetsThemWithoutRgb) {
  screen_log.registers_only = true;
  Attach({}, true);
  SetMode(Vesa8);
  Fill();
  NextField();
  ASSERT_FALSE(screen_log.shown.empty());
  EXPECT_TRUE(screen_log.shown.back().registers_only());
  host::Picture whole;
  ASSERT_TRUE(platform::TakeVisiblePicture(card(), whole));
  EXPECT_TRUE(screen_log.shown.back() == whole);

  const size_t before = screen_log.shown.size();
  Colour(video(0)[0], 1, 1, 1);
  NextField();
  ASSERT_EQ(screen_log.shown.size(), before + 1) << "a palette change alone";
  ASSERT_TRUE(platform::TakeVisiblePicture(card(), whole));
  EXPECT_TRUE(screen_log.shown.back() == whole);
  EXPECT_FALSE(screen_log.shown.back() == screen_log.shown[before - 1]);
  Colour(200, 9, 9, 9);  // no pixel uses it
  NextField();
  EXPECT_EQ(screen_log.shown.size(), before + 1);

  SetMode(Vesa16);
  Fill();
  NextField();
  ASSERT_FALSE(screen_log.shown.back().rgb.empty());
  EXPECT_TRUE(screen_log.shown.back().indices.empty());

  const std::string dir =
      ::testing::TempDir() + "kept_picture_frames_" + std::to_string(::getpid());
  host::FrameWriter frames(dir);
  RecordingScreen screen(screen_log);
  EXPECT_FALSE(host::PictureFanOut(&screen, nullptr, nullptr).takes_rgb());
  EXPECT_TRUE(host::PictureFanOut(&screen, &frames, nullptr).takes_rgb());
  // Frames that only hash what they are given (the page's log) need no RGB either.
  struct HashOnly : host::FrameCapture {
    bool takes_indices() const override { return true; }
    bool takes_rgb() const override { return false; }
    void write(const host::Picture&, uint64_t) override {}
  } hash_only;
  EXPECT_FALSE(host::PictureFanOut(&screen, &hash_only, nullptr).takes_rgb());
  EXPECT_FALSE(host::PictureFanOut(nullptr, &hash_only, nullptr).takes_rgb());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vistrel::adapter_test
