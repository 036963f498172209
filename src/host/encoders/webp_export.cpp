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

// Sets the animation's loop count to one pass, in place of the endless one it was made with.
bool PlayOnce(WebPData& data) {
  WebPMux* mux = WebPMuxCreate(&data, 1);
  if (!mux) return false;
  WebPMuxAnimParams params;
  WebPData made;
  WebPDataInit(&made);
  bool done = WebPMuxGetAnimationParams(mux, &params) == WEBP_MUX_OK;
  params.loop_count = 1;
  done = done && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK &&
         WebPMuxAssemble(mux, &made) == WEBP_MUX_OK;
  WebPMuxDelete(mux);
  if (!done) return false;
  WebPDataClear(&data);
  data = made;
  return true;
}

}  // namespace

WebpExport::WebpExport(std::string path, bool real_clock)
    : StreamedExport(std::move(path), real_clock) {}

WebpExport::~WebpExport() {
  stop_encoding();
  abandon();
}

void WebpExport::abandon() {
  if (encoder_) WebPAnimEncoderDelete(encoder_);
  encoder_ = nullptr;
}

void WebpExport::fail(const char* what) {
  const char* why = encoder_ ? WebPAnimEncoderGetError(encoder_) : "";
  throw std::runtime_error(std::string(what) + (why && *why ? std::string(": ") + why : ""));
}

void WebpExport::begin(uint16_t width, uint16_t height) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) fail("libwebp is not the version built against");
  // Again and again, until the end of the run says otherwise (see end()).
  options.anim_params.loop_count = 0;
  options.anim_params.bgcolor = 0xFF000000;  // opaque black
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

void WebpExport::end(uint64_t end_ms, bool loop) {
  if (end_ms > INT_MAX) fail("the run is too long for WebP");
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAdd(encoder_, nullptr, int(end_ms), nullptr) ||
      !WebPAnimEncoderAssemble(encoder_, &data)) {
    fail("libwebp could not make the animation");
  }
  // Whether it loops is known only now, after its frames were encoded: a show that did not
  // end by itself plays once.
  if (!loop && !PlayOnce(data)) {
    WebPDataClear(&data);
    fail("libwebp could not make the animation");
  }
  const bool written = std::fwrite(data.bytes, 1, data.size, out()) == data.size;
  WebPDataClear(&data);
  if (!written) throw std::runtime_error(std::strerror(errno));
}

}  // namespace vistrel::host
