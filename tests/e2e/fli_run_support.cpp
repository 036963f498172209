/*
 * Plays movies made of known pictures and tells which of them reached the screen, in what order
 * and when. A run leaves a log of timed checksums, which is read back once the program has ended.
 * The known pictures are expanded to RGB and checksummed here in the same way, so matching
 * compares numbers and decodes no image. It therefore holds only while this expansion and CRC
 * agree with the host's.
 */
#include "e2e/fli_run_support.h"

#include <fstream>
#include <sstream>

namespace vistrel::test {

void WriteMovie(const TempDir& dir, const std::string& name,
                const std::vector<tools::FliPicture>& pictures, uint16_t speed) {
  dir.write(name, tools::EncodeFli(pictures, speed));
}

// A missing log gives an empty list, and a line without all five fields is skipped. The picture
// number is read only to step over it.
std::vector<ShownPicture> ReadFramesLog(const std::string& dir) {
  std::vector<ShownPicture> shown;
  std::ifstream log(dir + "/frames.log");
  std::string line;
  while (std::getline(log, line)) {
    std::istringstream in(line);
    std::string number, crc;
    ShownPicture p;
    if (in >> number >> p.ms >> p.width >> p.height >> crc) {
      p.crc = uint32_t(std::stoul(crc, nullptr, 16));
      shown.push_back(p);
    }
  }
  return shown;
}

namespace {

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
  static uint32_t table[256];
  // Entry 1 of a finished table is never zero, so zero there means the table is still to be built.
  if (table[1] == 0) {
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  }
  crc = ~crc;
  for (size_t i = 0; i < size; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

}  // namespace

uint32_t PictureCrc(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette) {
  std::vector<uint8_t> rgb;
  rgb.reserve(pixels.size() * 3);
  for (uint8_t index : pixels) {
    for (int c = 0; c < 3; c++) {
      uint8_t v = palette[index * 3 + c];
      // Widens 6 bits to 8 by repeating the top bits at the bottom, so 63 becomes 255 and 32
      // becomes 130.
      rgb.push_back(uint8_t((v << 2) | (v >> 4)));
    }
  }
  return Crc32(0, rgb.data(), rgb.size());
}

uint32_t PictureCrc(const tools::FliPicture& picture) {
  return PictureCrc(picture.pixels, picture.palette);
}

tools::FliPicture Picture(uint8_t red, uint8_t green, uint8_t blue, int marker) {
  tools::FliPicture p{std::vector<uint8_t>(tools::FLI_PICTURE_BYTES, 1),
                      std::vector<uint8_t>(tools::FLI_PALETTE_BYTES, 0)};
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 320; x++) {
      // Adding 400, a multiple of 80, keeps the remainder positive down to x - y = -199 without
      // shifting the band.
      if ((x - y + 400) % 80 < 20) p.pixels[y * 320 + x] = 2;
    }
  }
  for (int y = 10; y < 30; y++) {
    // Markers stand 24 pixels apart, so 12 is the last that fits: it ends at column 318.
    for (int x = 10 + 24 * marker; x < 30 + 24 * marker; x++) p.pixels[y * 320 + x] = 3;
  }
  const uint8_t colours[] = {
      0,  0,  0, red, green, blue, uint8_t(63 - red), uint8_t(63 - green), uint8_t(63 - blue),
      63, 63, 63};
  std::copy(std::begin(colours), std::end(colours), p.palette.begin());
  return p;
}

// The log is read even after a failed run, so callers check the status before trusting `shown`.
MovieRun RunRecorded(const TempDir& dir, const std::vector<std::string>& program_args,
                     const std::string& keys) {
  const std::string frames = dir.path("frames");
  std::vector<std::string> args = {"--headless", "--virtual-clock", "--frames=" + frames};
  if (!keys.empty()) args.push_back("--keys=" + keys);
  args.insert(args.end(), program_args.begin(), program_args.end());
  MovieRun run;
  run.result = RunVistrel(args, dir.path());
  run.shown = ReadFramesLog(frames);
  return run;
}

// One digit names a picture, so at most ten can be told apart. Different unknown pictures in a row
// share a single '.'.
std::string ShownSequence(const std::vector<ShownPicture>& shown,
                          const std::vector<tools::FliPicture>& pictures) {
  std::vector<uint32_t> crcs;
  for (const auto& p : pictures) crcs.push_back(PictureCrc(p));
  std::string sequence;
  for (const ShownPicture& s : shown) {
    char name = '.';
    for (size_t i = 0; i < crcs.size(); i++) {
      if (crcs[i] == s.crc) name = char('0' + i);
    }
    if (sequence.empty() || sequence.back() != name) sequence.push_back(name);
  }
  return sequence;
}

std::vector<double> ShowTimes(const std::vector<ShownPicture>& shown,
                              const tools::FliPicture& picture) {
  const uint32_t crc = PictureCrc(picture);
  std::vector<double> times;
  bool showing = false;
  for (const ShownPicture& s : shown) {
    if (s.crc == crc && !showing) times.push_back(s.ms);
    // Updated on every line, so a picture logged at 10 and 20, replaced at 30 and back at 40 gives
    // 10 and 40.
    showing = s.crc == crc;
  }
  return times;
}

}  // namespace vistrel::test
