// The readers on real pictures made by other programs, and on damaged files that broke other
// readers: each is shown or ends with its format's own code, never anything worse.
#include <filesystem>
#include <set>

#include "image/picture_fixture.h"

namespace vistrel::test {
namespace {

ImageReader ReaderFor(const std::string& name) {
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".gif" ? ReadGIF : ext == ".pcx" ? ReadPCX : ext == ".tga" ? ReadTGA : nullptr;
}

class CorpusTest : public PictureReaderTest {
 protected:
  void SetUp() override {
    if (CorpusDir().empty()) GTEST_SKIP() << "VISTREL_CORPUS is not set: no corpus pictures";
    PictureReaderTest::SetUp();
  }
  ReadResult Read(const std::string& name) {
    return ReadPicture(ReaderFor(name), CorpusDir() + "/pictures/" + name);
  }
};

struct CorpusPicture {
  const char* name;
  int code;  // -1: shown
  uint16_t width, height;
};

TEST_F(CorpusTest, PicturesAreShownOrRefusedWithTheirCode) {
  const CorpusPicture table[] = {
      {"chi.gif", -1, 320, 240},
      {"hopper.gif", -1, 128, 128},
      {"hopper_zero_comment_subblocks.gif", -1, 128, 128},
      {"iss634.gif", -1, 245, 245},  // its encoder goes on with a full code table
      {"multiple_comments.gif", -1, 100, 100},
      {"no_palette.gif", -1, 1, 1},
      {"test.colors.gif", -1, 807, 606},
      {"test_extents.gif", -1, 100, 100},
      {"text_mono.gif", -1, 100, 30},
      {"odd_stride.pcx", -1, 371, 150},
      {"01r_00.pcx", ERR_PCX_UNSUPPORTED, 0, 0},  // no 256-colour palette
      {"pil184.pcx", ERR_PCX_UNSUPPORTED, 0, 0},  // 1 bit per pixel
      {"p_4_planes.pcx", ERR_PCX_EOF, 0, 0},      // too short to hold a 256-colour palette
      {"200x32_p_bl_raw.tga", -1, 200, 32},
      {"200x32_p_bl_raw_origin.tga", -1, 200, 32},
      {"200x32_p_tl_raw.tga", -1, 200, 32},
      {"200x32_p_bl_rle.tga", -1, 200, 32},
      {"200x32_p_tl_rle.tga", -1, 200, 32},
      {"200x32_rgb_bl_rle.tga", -1, 200, 32},
      {"p_16.tga", -1, 128, 128},                          // 16-bit colour map entries
      {"200x32_l_bl_rle.tga", ERR_TGA_UNSUPPORTED, 0, 0},  // grey scale
      {"la.tga", ERR_TGA_UNSUPPORTED, 0, 0},               // grey scale with alpha
      {"p_8.tga", ERR_TGA_EOF, 0, 0},                      // a header and nothing else
  };
  for (const CorpusPicture& c : table) {
    ReadResult r = Read(c.name);
    EXPECT_EQ(r.code, c.code) << c.name;
    if (c.code == -1) {
      EXPECT_EQ(r.width, c.width) << c.name;
      EXPECT_EQ(r.height, c.height) << c.name;
    }
  }
}

TEST_F(CorpusTest, BothOriginsAndBothEncodingsGiveTheSamePicture) {
  ReadResult base = Read("200x32_p_bl_raw.tga");
  ASSERT_EQ(base.code, -1);
  // Not all one colour, or the comparison would prove nothing.
  EXPECT_GT(std::set<uint8_t>(base.pixels.begin(), base.pixels.end()).size(), 10u);
  for (const char* name : {"200x32_p_tl_raw.tga", "200x32_p_bl_rle.tga", "200x32_p_tl_rle.tga",
                           "200x32_p_bl_raw_origin.tga"}) {
    ReadResult r = Read(name);
    ASSERT_EQ(r.code, -1) << name;
    EXPECT_EQ(r.pixels, base.pixels) << name;
    EXPECT_EQ(r.palette, base.palette) << name;
  }
}

TEST_F(CorpusTest, EmptyCommentSubBlocksDoNotChangeThePicture) {
  ReadResult a = Read("hopper.gif"), b = Read("hopper_zero_comment_subblocks.gif");
  ASSERT_EQ(a.code, -1);
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_EQ(a.palette, b.palette);
}

TEST_F(CorpusTest, DamagedFilesEndWithTheirFormatsCodes) {
  const std::set<int> gif = {ERR_TOO_LARGE, ERR_GIF_EOF, ERR_GIF_CORRUPT};
  const std::set<int> pcx = {ERR_TOO_LARGE, ERR_PCX_EOF, ERR_PCX_CORRUPT, ERR_PCX_UNSUPPORTED};
  const std::set<int> tga = {ERR_TOO_LARGE, ERR_TGA_EOF, ERR_TGA_UNSUPPORTED};
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(CorpusDir() + "/malformed")) {
    std::string name = entry.path().filename().string();
    ImageReader reader = ReaderFor(name);
    if (!reader) continue;
    ++seen;
    ReadResult r = ReadPicture(reader, entry.path().string());
    const std::set<int>& allowed = reader == ReadGIF ? gif : reader == ReadPCX ? pcx : tga;
    EXPECT_TRUE(allowed.count(r.code)) << name << " ended with " << r.code;
  }
  EXPECT_GT(seen, 0) << "no damaged pictures found in the corpus";
}

}  // namespace
}  // namespace vistrel::test
