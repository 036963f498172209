#pragma once
// Thumbnails for file managers: the first whole picture a file shows (a movie's first frame, a
// picture, a script's first item that is there), as the screen shows it, fitted to SIZE x SIZE
// with the screen's 4:3 shape, written as one PNG file and nothing else.
#include <cstdint>
#include <string>

#include "host/options.h"
#include "host/picture.h"

namespace vistrel::inspect {

struct ThumbnailResult {
  int status = 0;       // 0, or the program's error code for the file
  std::string message;  // the program's message when it is not 0
};

// The first picture of `path`, as the screen shows it (no window is opened). `picture` is
// left empty when the file shows none.
ThumbnailResult FirstPicture(const std::string& path, const host::Options& options,
                             host::Picture& picture);

// `picture` fitted to `size` x `size` keeping 4:3, as the screen shows every mode: each pixel of
// the result is the average of the picture's pixels it covers.
host::Picture FitFourByThree(const host::Picture& picture, uint32_t size);

}  // namespace vistrel::inspect
