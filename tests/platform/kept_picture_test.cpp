// The adapter's kept picture, brought up to date a row at a time, against a picture taken whole
// after every step: the same pixels, registers and palette in every mode, and a change reported
// exactly when the pixels changed (a palette change alone included, bytes that change but give
// the same colours not).
#include "platform/kept_picture.h"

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
    // One kept picture with the registers and one without, as the page and the window take them.
    platform::KeptPicture with, without;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      c.step();
      card().flush();
      host::Picture whole, whole_plain;
      ASSERT_TRUE(platform::TakeVisiblePicture(card(), whole, true));
      ASSERT_TRUE(platform::TakeVisiblePicture(card(), whole_plain));
      // Told whether video memory changed as the adapter is: by the card.
      const bool memory_changed = card().memory_dirty;
      card().memory_dirty = false;
      EXPECT_EQ(with.update(card(), true, memory_changed), c.changes[screen]);
      EXPECT_EQ(without.update(card(), false, memory_changed), c.changes[screen]);
      for (const auto* kept : {&with.picture(), &without.picture()}) {
        const host::Picture& expected = kept == &with.picture() ? whole : whole_plain;
        ASSERT_EQ(kept->width, expected.width);
        ASSERT_EQ(kept->height, expected.height);
        EXPECT_TRUE(kept->rgb == expected.rgb);
        EXPECT_TRUE(kept->indices == expected.indices);
        EXPECT_TRUE(kept->palette == expected.palette);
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
  EXPECT_TRUE(kept.update(card(), false));
  EXPECT_FALSE(kept.update(card(), false));
  kept.clear();
  EXPECT_FALSE(kept.taken());
  EXPECT_TRUE(kept.picture().rgb.empty());
  EXPECT_TRUE(kept.update(card(), false));
  EXPECT_EQ(kept.picture().width, 640);
}

}  // namespace
}  // namespace vistrel::adapter_test
