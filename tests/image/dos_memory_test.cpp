// Without EMS the memory image is the one DOS block: the readers fill it the same way, and a
// picture larger than the block is refused with code 2.
#include <gtest/gtest.h>

#include "control/fatal_error.h"
#include "image/picture_reading.h"
#include "lib/gif_writer.h"
#include "lib/pcx_writer.h"
#include "lib/tga_writer.h"
#include "memory/memory.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

host::Options NoEms() {
  host::Options o;
  o.ems_kib = 0;
  return o;
}

class DosMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Init_Memory(), 0);
    ASSERT_EQ(dos_memory_flag, 1);
  }
  void TearDown() override {
    ResetMemory();
    ResetFatalError();
  }
  TestMachine machine{NoEms()};
  TempDir dir;
};

TEST_F(DosMemoryTest, EachReaderFillsTheDosBlock) {
  const uint16_t w = 1100, h = 150;  // rows longer than one pointer is promised to reach
  const std::vector<uint8_t> pixels = NoisePixels(size_t(w) * h, 8, 6), pal = RampPalette(256);
  tools::GifPicture gif;
  gif.width = w;
  gif.height = h;
  gif.global_palette = pal;
  gif.frames.push_back(tools::GifFrame{0, 0, w, h, pixels, {}, false});
  tools::PcxPicture pcx;
  pcx.width = w;
  pcx.height = h;
  pcx.pixels = pixels;
  pcx.palette = pal;
  tools::TgaPicture tga;
  tga.width = w;
  tga.height = h;
  tga.image_type = 9;
  tga.pixels = pixels;
  tga.palette = pal;
  const struct {
    const char* name;
    ImageReader reader;
    std::vector<uint8_t> file;
  } cases[] = {{"p.gif", ReadGIF, tools::WriteGif(gif)},
               {"p.pcx", ReadPCX, tools::WritePcx(pcx)},
               {"p.tga", ReadTGA, tools::WriteTga(tga)}};
  for (const auto& c : cases) {
    ReadResult r = ReadPicture(c.reader, dir.write(c.name, c.file));
    ASSERT_EQ(r.code, -1) << c.name;
    EXPECT_EQ(r.pixels, pixels) << c.name;
    EXPECT_EQ(r.palette, DacPalette(pal)) << c.name;
  }
}

TEST_F(DosMemoryTest, PictureLargerThanTheBlockIsRefused) {
  tools::GifPicture gif;
  gif.width = 1024;
  gif.height = 768;  // 768 KiB: more than conventional memory holds
  gif.global_palette = RampPalette(256);
  gif.frames.push_back(tools::GifFrame{0, 0, 4, 4, NoisePixels(16, 1), {}, false});
  ReadResult r = ReadPicture(ReadGIF, dir.write("big.gif", tools::WriteGif(gif)));
  EXPECT_EQ(r.code, ERR_TOO_LARGE);
  EXPECT_NE(machine.console_output().find(".FLC file too large for available DOS memory.\n"),
            std::string::npos);
}

}  // namespace
}  // namespace vistrel::test
