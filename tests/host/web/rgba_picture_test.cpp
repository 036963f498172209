// The canvas's copy of the pictures: whatever came before, it holds the picture's own RGBA
// (the RGB24 with opaque alpha), and the rows it names as changed are those whose registers
// changed or that use a register whose colour changed; no others. Pictures without registers
// (a direct-colour mode, a blanked screen) come between those with them.
#include "host/web/rgba_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vistrel::host::web {
namespace {

// A picture drawn from its registers: each pixel's colour is its register's in the palette.
Picture Indexed(size_t width, size_t height, std::vector<uint8_t> indices,
                std::vector<uint8_t> palette) {
  Picture p;
  p.width = uint16_t(width);
  p.height = uint16_t(height);
  for (uint8_t v : indices) p.rgb.insert(p.rgb.end(), &palette[v * 3], &palette[v * 3] + 3);
  p.indices = std::move(indices);
  p.palette = std::move(palette);
  return p;
}

// Registers that differ along a row and down the picture, none of them 200 to 255.
Picture Pattern(size_t width, size_t height) {
  std::vector<uint8_t> indices(width * height), palette(256 * 3);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t((i * 7 + i / width) % 200);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 37 + i / 251);
  return Indexed(width, height, std::move(indices), std::move(palette));
}

std::vector<uint8_t> ExpectedRgba(const Picture& p) {
  std::vector<uint8_t> rgba(p.rgb.size() / 3 * 4);
  RgbToRgba(p.rgb.data(), p.rgb.size() / 3, rgba.data());
  return rgba;
}

void ExpectHolds(const RgbaPicture& rgba, const Picture& p, const std::string& what) {
  const std::vector<uint8_t> expected = ExpectedRgba(p);
  EXPECT_EQ(std::vector<uint8_t>(rgba.data(), rgba.data() + expected.size()), expected)
      << what << ": not the picture's RGBA";
}

// Widths a multiple of eight registers and ones with registers after the last eight.
TEST(RgbaPicture, ChangedRowsOfPicturesWithRegisters) {
  using Change =
      std::function<void(std::vector<uint8_t> & indices, std::vector<uint8_t> & palette)>;
  const Change none = [](auto&, auto&) {};
  auto set_register = [](size_t width, size_t x, size_t y, uint8_t v) -> Change {
    return [=](auto& indices, auto&) { indices[y * width + x] = v; };
  };
  struct Case {
    std::string what;
    size_t width, height;
    Change both;   // made in the pattern of both pictures
    Change after;  // then in the second only
    RowSpan expected;
  };
  const std::vector<Case> cases = {
      {"nothing", 16, 5, none, none, RowSpan{}},
      {"a register in a row", 16, 5, none, set_register(16, 9, 3, 201), RowSpan{3, 1}},
      {"the last register of a row, after its last eight", 13, 6, none, set_register(13, 12, 4, 7),
       RowSpan{4, 1}},
      {"registers in two rows", 13, 6, none,
       [](auto& indices, auto&) { indices[1 * 13 + 0] ^= 1, indices[4 * 13 + 5] ^= 1; },
       RowSpan{1, 4}},
      {"a colour that no pixel has", 13, 6, none,
       [](auto&, auto& palette) { palette[250 * 3] ^= 1; }, RowSpan{}},
      {"the colour of a register two rows have", 16, 6,
       [](auto& indices, auto&) { indices[2 * 16 + 3] = indices[4 * 16 + 15] = 230; },
       [](auto&, auto& palette) { palette[230 * 3 + 1] ^= 0x40; }, RowSpan{2, 3}},
      {"every colour", 13, 6, none,
       [](auto&, auto& palette) {
         for (uint8_t& c : palette) c = uint8_t(c + 1);
       },
       RowSpan{0, 6}},
  };
  for (const Case& c : cases) {
    const Picture pattern = Pattern(c.width, c.height);
    std::vector<uint8_t> indices = pattern.indices, palette = pattern.palette;
    c.both(indices, palette);
    const Picture before = Indexed(c.width, c.height, indices, palette);
    c.after(indices, palette);
    const Picture after = Indexed(c.width, c.height, indices, palette);
    RgbaPicture rgba;
    EXPECT_EQ(rgba.update(before), (RowSpan{0, c.height})) << c.what << ": the first picture";
    ExpectHolds(rgba, before, c.what + ", the first picture");
    EXPECT_EQ(rgba.update(after), c.expected) << c.what;
    ExpectHolds(rgba, after, c.what);
  }
}

TEST(RgbaPicture, PicturesWithoutRegistersBetweenThoseWithThem) {
  // A picture with registers, the screen blanked (black, no registers), a direct-colour picture,
  // and registers again: each held exactly, the rows named those whose RGBA changed.
  const size_t width = 13, height = 6;
  const Picture indexed = Pattern(width, height);
  Picture blank;
  blank.width = width;
  blank.height = height;
  blank.rgb.assign(width * height * 3, 0);
  Picture direct = blank;
  direct.rgb[(2 * width + 12) * 3 + 2] = 0x80;
  RgbaPicture rgba;
  rgba.update(indexed);
  EXPECT_EQ(rgba.update(blank), (RowSpan{0, height}));
  ExpectHolds(rgba, blank, "blanked");
  EXPECT_EQ(rgba.update(direct), (RowSpan{2, 1}));
  ExpectHolds(rgba, direct, "direct colour");
  EXPECT_EQ(rgba.update(indexed), (RowSpan{0, height}));
  ExpectHolds(rgba, indexed, "registers again");
  // The registers it kept are those of this picture, not of the one before the blank.
  Picture moved = indexed;
  moved.indices[5 * width + 1] = 220;
  moved = Indexed(width, height, moved.indices, moved.palette);
  EXPECT_EQ(rgba.update(moved), (RowSpan{5, 1}));
  ExpectHolds(rgba, moved, "a register after the blank");
}

TEST(RgbaPicture, ANewSizeIsMadeWhole) {
  RgbaPicture rgba;
  rgba.update(Pattern(16, 5));
  for (auto [width, height] : {std::pair<size_t, size_t>{13, 6}, {640, 480}, {16, 5}}) {
    const Picture p = Pattern(width, height);
    EXPECT_EQ(rgba.update(p), (RowSpan{0, height})) << width << "x" << height;
    ExpectHolds(rgba, p, std::to_string(width) + "x" + std::to_string(height));
  }
}

}  // namespace
}  // namespace vistrel::host::web
