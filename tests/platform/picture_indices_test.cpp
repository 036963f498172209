// The picture with its colour registers and palette (what the frames log hashes): in every
// mode that draws from the palette, each pixel's register is the one video memory puts on the
// screen and the palette's colour for it is the pixel's; where pixels have no register (direct
// colour, a blanked screen) there are none, also in a picture that had them before.
#include <vector>

#include "adapter_fixture.h"
#include "platform/vga_picture.h"

namespace vistrel::adapter_test {
namespace {

enum class Screen { Mode13h, UnchainedPage1, Vesa8, Vesa16, Blanked };

class PictureIndicesTest : public AdapterTest {
 protected:
  // Sets the mode and fills video memory with a pattern of `seed`.
  void Draw(Screen screen, int seed) {
    switch (screen) {
      case Screen::Mode13h:
      case Screen::Blanked:
        int10(0x0013);
        for (int i = 0; i < 64000; ++i) video(uint16_t(i))[0] = uint8_t(i * seed + i / 320);
        if (screen == Screen::Blanked) {
          in(0x3DA);
          out(0x3C0, 0x00);
        }
        break;
      case Screen::UnchainedPage1:
        int10(0x0013);
        for (int plane = 0; plane < 4; ++plane) {
          Unchain(uint8_t(1 << plane));
          for (int i = 0; i < 32000; ++i) video(uint16_t(i))[0] = uint8_t(i * seed + plane * 50);
        }
        out16(0x3D4, 0x0C, 0x3E);
        out16(0x3D4, 0x0D, 0x80);
        card().latch_start();
        break;
      case Screen::Vesa8:
      case Screen::Vesa16:
        ASSERT_EQ(int10(0x4F02, screen == Screen::Vesa8 ? 0x0101 : 0x0111).ax, 0x004F);
        for (int i = 0; i < 65536; ++i) video(uint16_t(i))[0] = uint8_t(i * seed ^ (i >> 8));
        break;
    }
  }
};

TEST_F(PictureIndicesTest, RegistersAndPaletteGiveEachPixelsColour) {
  struct Case {
    const char* name;
    Screen screen;
    bool indexed;
  };
  const Case cases[] = {{"mode 13h", Screen::Mode13h, true},
                        {"blanked", Screen::Blanked, false},
                        {"unchained, page 1", Screen::UnchainedPage1, true},
                        {"VESA 640x480x8", Screen::Vesa8, true},
                        {"VESA 16 bits", Screen::Vesa16, false},
                        {"mode 13h again", Screen::Mode13h, true}};
  Attach();
  host::Picture with;  // one picture taken into again and again, as the adapter does
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int seed = int(&c - cases) + 3;
    Draw(c.screen, seed);
    out(0x3C8, 0);
    for (int i = 0; i < 768; ++i) out(0x3C9, uint8_t((i * 11 + seed) % 64));
    card().flush();
    ASSERT_TRUE(platform::TakeVisiblePicture(card(), with, true));
    host::Picture without, registers;
    ASSERT_TRUE(platform::TakeVisiblePicture(card(), without));
    ASSERT_TRUE(platform::TakeVisibleIndices(card(), registers));
    EXPECT_EQ(with.rgb, without.rgb);
    EXPECT_TRUE(without.indices.empty());
    EXPECT_TRUE(without.palette.empty());
    const size_t pixels = size_t(with.width) * with.height;
    if (!c.indexed) {
      EXPECT_TRUE(with.indices.empty());
      EXPECT_TRUE(with.palette.empty());
      continue;
    }
    ASSERT_EQ(with.indices.size(), pixels);
    ASSERT_EQ(with.palette.size(), 768u);
    size_t wrong = 0;
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t v = with.indices[i];
      wrong += v != registers.rgb[3 * i];
      for (int k = 0; k < 3; ++k) wrong += with.palette[3 * v + k] != with.rgb[3 * i + k];
    }
    EXPECT_EQ(wrong, 0u);
  }
}

}  // namespace
}  // namespace vistrel::adapter_test
