// The encoders' module's one entry point (built into vistrel-encoders.so only).
#include <type_traits>

#include "host/encoders/video_export.h"
#include "host/encoders/webp_export.h"
#include "host/export/encoder_module.h"

// Looked up by its C name (kEncoderFactoryName) when a WebP or video export is asked for.
extern "C" vistrel::host::Export* vistrel_make_encoder_export(const char* path, int scale,
                                                              bool lossless, bool real_clock) {
  using namespace vistrel::host;
  if (IsVideoExport(path)) return new VideoExport(path, scale, lossless, real_clock);
  return new WebpExport(path, real_clock);
}

// The type the program calls it through.
static_assert(
    std::is_same_v<decltype(&vistrel_make_encoder_export), vistrel::host::EncoderFactory>);
