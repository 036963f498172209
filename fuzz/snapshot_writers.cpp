// The snapshot writers on the emulated PC: the input sets the screen (mode and the card's bank
// granularity), the format, the DAC's colours and the picture on the screen; the screen is
// saved as the snapshot keys save it, and the file is read back with the program's own reader
// for that format. Anything but the same size, pixels and colours is a finding.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/video_mode.h"
#include "fuzz_run.h"
#include "image/picture_reading.h"
#include "image/snapshot.h"
#include "lib/screen_picture.h"
#include "memory/memory.h"

namespace {

struct Format {
  const char* name;
  int (*snap)(const char*, uint8_t*, uint32_t);
  vistrel::ImageReader reader;
};
const Format kFormats[] = {
    {"SHOT.TGA", vistrel::SnapTGA, vistrel::ReadTGA},
    {"SHOT.GIF", vistrel::SnapGIF, vistrel::ReadGIF},
    {"SHOT.PCX", vistrel::SnapPCX, vistrel::ReadPCX},
};

constexpr size_t kScene = 1 + 768;

[[noreturn]] void Finding(const Format& f, const char* what) {
  std::fprintf(stderr, "fuzz: %s of %ux%u: %s\n", f.name, unsigned(vistrel::driver_xres),
               unsigned(vistrel::driver_yres), what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vistrel;
  if (size < kScene) return 0;
  fuzz::StartProgram();
  // Byte 0: bits 0-3 the screen; bits 6 and 7 both set let the larger modes in, so that most
  // inputs use the 320x200 one and run fast; bits 4-5 the format.
  const uint8_t screen = (data[0] & 0xC0) == 0xC0 ? (data[0] & 0x0F) : (data[0] & 0x03);
  fuzz::ChooseScreen(screen);
  const Format& f = kFormats[((data[0] >> 4) & 3) % 3];
  std::vector<uint8_t> palette(data + 1, data + kScene);
  for (uint8_t& v : palette) v &= 63;  // the DAC holds 6 bits
  // The picture: the rest of the input over and over, row after row (what is filled already
  // copied onto what follows, doubling each time).
  std::vector<uint8_t> pixels(size_t(driver_xres) * driver_yres, 0);
  size_t filled = std::min(size - kScene, pixels.size());
  std::copy(data + kScene, data + kScene + filled, pixels.begin());
  while (filled != 0 && filled < pixels.size()) {
    const size_t part = std::min(filled, pixels.size() - filled);
    std::copy(pixels.begin(), pixels.begin() + long(part), pixels.begin() + long(filled));
    filled += part;
  }
  tools::PutScreen(pixels, palette, driver_xres, driver_yres);

  const std::string path = fuzz::WriteScratch(f.name, nullptr, 0);
  std::remove(path.c_str());  // a snapshot is never written over an existing file
  if (f.snap(path.c_str(), work_buffer, SNAP_BUFFER_SIZE) != 0) Finding(f, "not written");
  const test::ReadResult back = test::ReadPicture(f.reader, path);
  std::remove(path.c_str());
  if (back.code != -1) Finding(f, "the reader refused it");
  if (back.width != driver_xres || back.height != driver_yres) Finding(f, "size differs");
  if (back.pixels != pixels) Finding(f, "pixels differ");
  if (back.palette != palette) Finding(f, "colours differ");
  fuzz::EndInput(0);
  return 0;
}
