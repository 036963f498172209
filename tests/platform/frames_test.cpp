/*
 * Plays a scripted show through the adapter with a frame writer attached and holds what lands on
 * disk against the pictures the screen was handed: a log line and a PNG for each, with the same
 * size, pixels and CRC. The script goes through ports, video memory and BIOS calls, a field at a
 * time, and detaches the adapter before the tests read the files. The tests at the end need no
 * adapter and check the log line format and the CRC routine by themselves.
 */
#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "adapter_fixture.h"
#include "host/crc32.h"
#include "support/test_machine.h"

namespace vistrel::adapter_test {
namespace {

namespace fs = std::filesystem;

class FramesTest : public AdapterTest {
 protected:
  void SetUp() override {
    // Process id and test name keep tests running at the same time out of each other's
    // directories.
    base = fs::temp_directory_path() /
           ("vistrel_frames_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(base);
  }
  void TearDown() override {
    AdapterTest::TearDown();
    fs::remove_all(base);
  }

  // A short show: text, a picture drawn over a few retraces, a palette change, a blank, a
  // VESA screen, text again. Returns the pictures the screen was handed.
  std::vector<host::Picture> Run(const fs::path& dir) {
    // Emptied so that a second run in the same test returns its own pictures only.
    screen_log = {};
    Attach({}, true, std::make_unique<host::FrameWriter>(dir.string()));
    NextField();  // text: nothing
    int10(0x0013);
    out(0x3C8, 0);
    for (int i = 0; i < 768; ++i) out(0x3C9, uint8_t(i % 64));
    // Row y gets y pixels of colour y: row 0 stays empty, and row 199 ends before offset 63,879,
    // within the 16-bit range.
    for (int y = 0; y < 200; ++y)
      std::fill(video(uint16_t(y * 320)), video(uint16_t(y * 320 + y)), uint8_t(y));
    NextField();
    NextField();  // unchanged: nothing
    // Column 5 of row 100 held colour 100, so exactly one pixel changes.
    video()[320 * 100 + 5] = 7;
    NextField();
    out(0x3C8, 7);
    for (int i = 0; i < 3; ++i) out(0x3C9, 63);
    NextField();
    // Reading the status port makes the next write to 0x3C0 an index; an index with bit 5 clear
    // blanks the screen.
    in(0x3DA);
    out(0x3C0, 0x00);
    NextField();
    int10(0x4F02, 0x0100);
    video()[0] = 7;
    NextField();
    int10(0x0003);
    NextField();
    NextField();
    Detach();
    return screen_log.shown;
  }

  fs::path base;
};

TEST_F(FramesTest, ChangedPicturesBecomeNumberedPngsAndLogLines) {
  const std::vector<host::Picture> shown = Run(base / "a");
  ASSERT_EQ(shown.size(), 5u);  // first picture, one byte, one colour, blank, VESA screen
  std::istringstream log(test::ReadTextFile((base / "a" / "frames.log").string()));
  const std::regex form(R"((\d{6}) (\d+)\.(\d{3}) (\d+) (\d+) ([0-9a-f]{8}))");
  std::string line;
  size_t n = 0;
  double last_ms = -1;
  while (std::getline(log, line)) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, form)) << line;
    ASSERT_LT(n, shown.size());
    const host::Picture& p = shown[n++];
    // n was already raised when p was fetched, so the numbers start at 1.
    EXPECT_EQ(std::stoul(m[1]), n);
    const double ms = std::stod(m[2].str() + "." + m[3].str());
    EXPECT_GT(ms, last_ms);
    last_ms = ms;
    EXPECT_EQ(std::stoul(m[4]), p.width);
    EXPECT_EQ(std::stoul(m[5]), p.height);
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08x", host::Crc32(p.rgb.data(), p.rgb.size()));
    EXPECT_EQ(m[6], crc);

    // The PNG holds exactly the picture.
    png_image image{};
    // libpng's simplified reader needs the version set before it begins, and the format set before
    // the buffer size is worked out from it.
    image.version = PNG_IMAGE_VERSION;
    const std::string file = (base / "a" / (m[1].str() + ".png")).string();
    ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(pixels, p.rgb) << file;
  }
  EXPECT_EQ(n, shown.size());
  EXPECT_FALSE(fs::exists(base / "a" / "000006.png"));
  // The blank picture is black at the mode's size; the VESA one is 640x400.
  EXPECT_EQ(shown[3].width, 320);
  EXPECT_EQ(std::count(shown[3].rgb.begin(), shown[3].rgb.end(), 0), 320 * 200 * 3);
  EXPECT_EQ(shown[4].width, 640);
  EXPECT_EQ(shown[4].height, 400);
}

TEST_F(FramesTest, SameRunGivesTheSameLog) {
  Run(base / "one");
  Run(base / "two");
  const std::string one = test::ReadTextFile((base / "one" / "frames.log").string());
  // Two empty logs would compare equal, so an empty one is ruled out first.
  EXPECT_FALSE(one.empty());
  EXPECT_EQ(one, test::ReadTextFile((base / "two" / "frames.log").string()));
}

TEST(FrameLogLine, TimeHasThreeDecimalsAndCrcIsLowerCaseHex) {
  host::Picture p{2, 1, {0, 0, 0, 255, 255, 255}};
  const uint32_t crc = host::Crc32(p.rgb.data(), p.rgb.size());
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", crc);
  // 14.285714 ms is rounded to 14.286; cutting it off would give 14.285.
  EXPECT_EQ(host::FrameWriter::LogLine(1, 14'285'714, p), std::string("000001 14.286 2 1 ") + hex);
  EXPECT_EQ(host::FrameWriter::LogLine(123456, 1'000'000'000'000ull, p),
            std::string("123456 1000000.000 2 1 ") + hex);
}

TEST(Crc32, MatchesTheStandardCheckValue) {
  const char* text = "123456789";
  EXPECT_EQ(host::Crc32(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
  EXPECT_EQ(host::Crc32(nullptr, 0), 0u);
}

// zlib's as the reference: every length around the sixteen-byte steps, a picture's worth, and a
// CRC carried on from one piece to the next.
TEST(Crc32, MatchesZlibAtEveryLengthAndCarriedOn) {
  std::vector<uint8_t> data(640 * 480 * 3);
  // The i / 509 term breaks the 256-byte period that i * 131 alone would have.
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 131 + i / 509);
  for (size_t size = 0; size <= 70; ++size) {
    // Starting 3 bytes in shifts the data off the buffer's own alignment; 70 bytes is four steps
    // of sixteen and 6 over.
    EXPECT_EQ(host::Crc32(data.data() + 3, size), crc32(0, data.data() + 3, uInt(size))) << size;
  }
  EXPECT_EQ(host::Crc32(data.data(), data.size()), crc32(0, data.data(), uInt(data.size())));
  // 1,001 is no multiple of sixteen, so the CRC is carried on from the middle of a step.
  const uint32_t first = host::Crc32(data.data(), 1001);
  EXPECT_EQ(host::Crc32(data.data() + 1001, 5000, first), crc32(0, data.data(), 6001));
}

}  // namespace
}  // namespace vistrel::adapter_test
