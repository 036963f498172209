#pragma once
// Header only, so that the play-list and end-to-end tests can share it.
// Runs a picture reader on a file in the emulated PC and collects what it left: the size, the
// pixels of the memory image, the palette in the work buffer, or the code the program ended with.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/program_exit.h"
#include "image/image_item.h"
#include "memory/memory.h"
#include "platform/dos.h"
#include "support/test_machine.h"

namespace vistrel::test {

struct ReadResult {
  int code = -1;  // -1: the reader returned; otherwise the exit code it ended with
  uint16_t width = 0, height = 0;
  std::vector<uint8_t> pixels;   // width * height, top row first
  std::vector<uint8_t> palette;  // 768 bytes of 6-bit values
};

ReadResult ReadPicture(ImageReader reader, const std::string& path);

// The 6-bit palette a reader should leave for a palette of 8-bit RGB triples.
std::vector<uint8_t> DacPalette(const std::vector<uint8_t>& rgb8);

// Reproducible test pixels.
std::vector<uint8_t> NoisePixels(size_t count, uint32_t seed, int colours = 256);
std::vector<uint8_t> RampPalette(int entries);

// The folder of the shared corpus, or "" when VISTREL_CORPUS is not set.
std::string CorpusDir();

// ---- definitions ----

inline ReadResult ReadPicture(ImageReader reader, const std::string& path) {
  ReadResult r;
  std::vector<char> name(path.begin(), path.end());
  name.push_back('\0');
  ImageItem item;
  item.reader = reader;
  item.name = name.data();
  item.handle = platform::DosOpen(item.name, 0);
  if (item.handle < 0) return r;
  try {
    reader(&item);
    r.width = item.width;
    r.height = item.height;
    r.pixels.resize(size_t(item.width) * item.height);
    // In pieces of the 1024 bytes that one pointer is promised to reach.
    for (uint32_t a = 0; a < r.pixels.size(); a += 1024) {
      const uint8_t* p = EMS_Pointer(item.ems, a);
      std::copy(p, p + std::min<size_t>(1024, r.pixels.size() - a), r.pixels.begin() + a);
    }
    r.palette.assign(work_buffer, work_buffer + 768);
    Free_EMS(item.ems);
  } catch (const ProgramExit& e) {
    r.code = e.code;
  }
  platform::DosClose(item.handle);
  return r;
}

inline std::vector<uint8_t> DacPalette(const std::vector<uint8_t>& rgb8) {
  std::vector<uint8_t> out(rgb8);
  for (uint8_t& v : out) v >>= 2;
  return out;
}

inline std::vector<uint8_t> NoisePixels(size_t count, uint32_t seed, int colours) {
  std::vector<uint8_t> out(count);
  uint32_t s = seed * 2654435761u + 1;
  for (uint8_t& v : out) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    v = uint8_t(s % uint32_t(colours));
  }
  return out;
}

inline std::vector<uint8_t> RampPalette(int entries) {
  std::vector<uint8_t> out(size_t(entries) * 3);
  for (int i = 0; i < entries; ++i) {
    out[3 * i] = uint8_t(i * 7 + 3);
    out[3 * i + 1] = uint8_t(255 - i);
    out[3 * i + 2] = uint8_t(i * 13 + 100);
  }
  return out;
}

inline std::string CorpusDir() {
  const char* dir = std::getenv("VISTREL_CORPUS");
  return dir ? dir : "";
}

}  // namespace vistrel::test
