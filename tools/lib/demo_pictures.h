#pragma once
// The still pictures under the demo's two colour-cycling movies, as palette indices: the
// demo writer animates them, and the GIF export's LZW benchmark codes them as the export meets
// them.
#include "lib/fli_writer.h"

namespace vistrel::tools {

// 320x200: a plasma of every index, changing a little from pixel to pixel (PLASMA.FLI).
Bytes DemoPlasma();
// 640x480: a tunnel of rings, few indices along each ring (TUNNEL.FLC).
Bytes DemoTunnel();

}  // namespace vistrel::tools
