#pragma once
// Files of every kind for the inspector's and the thumbnailer's tests, made by the writers in
// tools/, and the JSON the inspector writes read back as flat `key=value` fields.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace vistrel::test {

// A 320x200 FLI of three pictures: the first two share their colours, the third has its own.
std::vector<uint8_t> ThreePictureFli(bool ring = true);
// An FLC of 64x48 pictures, four of them at 40 ms, the last with colours of its own.
std::vector<uint8_t> FourPictureFlc();
// A VSL movie of three pictures stamped at 0, 60 and 150 ms.
std::vector<uint8_t> ThreePictureVsl(bool planar);
// A 100x60 picture with a 256-colour palette as "gif", "pcx" or "tga".
std::vector<uint8_t> Picture(const std::string& format);
// The same picture at any size.
std::vector<uint8_t> Picture(const std::string& format, uint16_t width, uint16_t height);
// An FLC of a plasma whose bands are a few pixels wide: a picture that point sampling aliases.
std::vector<uint8_t> PlasmaMovie(int frames, int width, int height);

// The run's status and its JSON document as fields: files.0.kind="FLC",
// files.0.chunks.BYTE_RUN=1, ... (values as JSON writes them). `valid` is false when the
// output is not JSON.
struct JsonRun {
  int status = -1;
  bool valid = false;
  std::map<std::string, std::string> fields;
  std::string raw;
};
JsonRun InfoJsonRun(const std::vector<std::string>& args, const std::string& cwd);

std::string CorpusDir();  // VISTREL_CORPUS, or empty

}  // namespace vistrel::test
