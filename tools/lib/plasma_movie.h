#pragma once
// An FLC (640x480 unless told) of a plasma that moves everywhere, so that every delta frame
// rewrites most of the screen: a byte-run first frame, then word-delta frames and a palette that
// turns. Used by the FLC benchmark and the write_movie tool (for side-by-side runs with other
// players).
#include "lib/flc_writer.h"

namespace vistrel::tools {

Bytes PlasmaFlc(int frames, int width = 640, int height = 480);

}  // namespace vistrel::tools
