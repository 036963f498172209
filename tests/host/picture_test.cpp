// A picture is what it shows, however it carries it: its RGB, or its registers and palette
// alone (the page's pictures).
#include "host/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vistrel::host {
namespace {

// Four pixels of registers 0, 1, 2, 1 with palette entries i -> (i, 2i, 3i): with rgb, without
// it, or with its registers only.
Picture FourPixels(bool rgb, bool registers) {
  Picture p{4, 1, {}};
  const std::vector<uint8_t> indices = {0, 1, 2, 1};
  std::vector<uint8_t> palette(256 * 3);
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = uint8_t(i);
    palette[3 * i + 1] = uint8_t(2 * i);
    palette[3 * i + 2] = uint8_t(3 * i);
  }
  if (rgb) {
    for (uint8_t v : indices) p.rgb.insert(p.rgb.end(), &palette[3 * v], &palette[3 * v] + 3);
  }
  if (registers) {
    p.indices = indices;
    p.palette = palette;
  }
  return p;
}

TEST(Picture, PicturesAreTheSameWhenTheirPixelsAreHoweverTheyCarryThem) {
  const Picture plain = FourPixels(true, false);
  const Picture both = FourPixels(true, true);
  const Picture registers = FourPixels(false, true);
  EXPECT_TRUE(registers.registers_only());
  EXPECT_FALSE(both.registers_only());
  EXPECT_FALSE(plain.registers_only());

  // Other registers of the same colour: the same picture.
  Picture alike = registers;
  alike.palette[3 * 7] = 1, alike.palette[3 * 7 + 1] = 2, alike.palette[3 * 7 + 2] = 3;
  alike.indices[1] = 7;
  // One pixel of another colour, through its register or through the palette.
  Picture other_register = registers;
  other_register.indices[3] = 2;
  Picture other_colour = registers;
  other_colour.palette[3 * 2 + 1] ^= 1;
  Picture other_rgb = plain;
  other_rgb.rgb[11] ^= 1;
  Picture wider = registers;
  wider.width = 2, wider.height = 2;

  struct Case {
    const char* name;
    const Picture& a;
    const Picture& b;
    bool same;
  };
  const Case cases[] = {
      {"registers against rgb", registers, plain, true},
      {"rgb against registers", plain, registers, true},
      {"registers against both", registers, both, true},
      {"registers against registers", registers, FourPixels(false, true), true},
      {"other registers alike", alike, plain, true},
      {"other registers alike, both registers only", alike, registers, true},
      {"another register", other_register, registers, false},
      {"another register against rgb", plain, other_register, false},
      {"a register's colour changed", other_colour, registers, false},
      {"rgb changed against registers", other_rgb, registers, false},
      {"another shape of the same pixels", wider, registers, false},
      {"nothing at all against registers", Picture{4, 1, {}}, registers, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a == c.b, c.same);
    EXPECT_EQ(c.b == c.a, c.same);
  }
}

}  // namespace
}  // namespace vistrel::host
