// Snapshot names: the movie's folder and name, cut to leave room for the frame number.
#include <gtest/gtest.h>

#include <string>

#include "image/snapshot.h"

namespace vistrel {
namespace {

TEST(MakeSnapName, NamesBesideTheMovie) {
  struct Case {
    const char* movie;
    uint16_t frame;
    const char* extension;
    const char* name;
  };
  const Case cases[] = {
      {"D:\\ANIM\\DEMO.FLC", 12, ".GIF", "D:\\ANIM\\DEMO12.GIF"},
      {"AIRPLANE.FLI", 7, ".TGA", "AIRPLAN7.TGA"},
      {"AIRPLANE.FLI", 123, ".PCX", "AIRPL123.PCX"},
      {"A.VSL", 1000, ".PCX", "A1000.PCX"},  // not padded
      {"AIRPLANE.FLI", 32767, ".GIF", "AIR32767.GIF"},
      {"MOVIE.FLC", 35234, ".TGA", "MOV35234.TGA"},     // frames are counted without sign
      {"AIRPLANE.FLI", 65535, ".PCX", "AIR65535.PCX"},  // the largest frame number
      {"movies/airplane.fli", 123, ".GIF", "movies/AIRPL123.GIF"},  // DOS names are capitals
      {"Shows\\Long movie name.fli", 5, ".TGA", "Shows\\LONG MO5.TGA"},
      {"NOEXT", 3, ".TGA", "NOEXT3.TGA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.movie);
    char out[SNAP_NAME_SIZE];
    MakeSnapName(c.movie, c.frame, c.extension, out);
    EXPECT_STREQ(out, c.name);
  }
}

// Host folders are far longer than DOS's 80 characters; the whole folder is kept.
TEST(MakeSnapName, KeepsALongFolder) {
  const std::string folder = "/tmp/" + std::string(200, 'd') + "/";
  char out[SNAP_NAME_SIZE];
  MakeSnapName((folder + "AIRPLANE.FLI").c_str(), 42, ".PCX", out);
  EXPECT_EQ(std::string(out), folder + "AIRPLA42.PCX");
}

}  // namespace
}  // namespace vistrel
