#include "host/encoders/webp_export.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace vistrel::host {

namespace {

// Lossless at the least effort: the pictures are flat 256-colour art that the palette
// transform compresses well at any effort, and a long show has thousands of them (on the
// demo's show, effort 25 and method 1 gave a file 8% smaller in twice the time).
constexpr float kEffort = 0;
constexpr int kMethod = 0;

}  // namespace

WebpExport::WebpExport(std::string path) : SpooledExport(std::move(path)) {}

WebpExport::~WebpExport() {
  if (encoder_) WebPAnimEncoderDelete(encoder_);
}

void WebpExport::fail(const char* what) {
  const char* why = encoder_ ? WebPAnimEncoderGetError(encoder_) : "";
  throw std::runtime_error(std::string(what) + (why && *why ? std::string(": ") + why : ""));
}

void WebpExport::begin(uint16_t width, uint16_t height, bool loop) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) fail("libwebp is not the version built against");
  options.anim_params.loop_count = loop ? 0 : 1;  // 0: again and again
  options.anim_params.bgcolor = 0xFF000000;       // opaque black
  encoder_ = WebPAnimEncoderNew(width, height, &options);
  if (!encoder_) fail("out of memory");
}

void WebpExport::frame(const Picture& canvas, uint64_t start_ms, uint64_t) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) fail("libwebp is not the version built against");
  config.lossless = 1;
  config.quality = kEffort;
  config.method = kMethod;
  WebPPicture picture;
  if (!WebPPictureInit(&picture)) fail("libwebp is not the version built against");
  picture.use_argb = 1;
  picture.width = canvas.width;
  picture.height = canvas.height;
  if (start_ms > INT_MAX) fail("the run is too long for WebP");
  const bool added = WebPPictureImportRGB(&picture, canvas.rgb.data(), canvas.width * 3) &&
                     WebPAnimEncoderAdd(encoder_, &picture, int(start_ms), &config);
  WebPPictureFree(&picture);
  if (!added) fail("libwebp could not encode a picture");
}

void WebpExport::end(uint64_t end_ms) {
  if (end_ms > INT_MAX) fail("the run is too long for WebP");
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAdd(encoder_, nullptr, int(end_ms), nullptr) ||
      !WebPAnimEncoderAssemble(encoder_, &data)) {
    fail("libwebp could not make the animation");
  }
  const bool written = std::fwrite(data.bytes, 1, data.size, out()) == data.size;
  WebPDataClear(&data);
  if (!written) throw std::runtime_error(std::strerror(errno));
}

}  // namespace vistrel::host
