#pragma once
// --export=FILE.webp: everything the run shows as one lossless animated WebP, made by libwebp's
// animation encoder, each picture at its own millisecond.
#include <cstdint>
#include <string>

#include "host/encoders/streamed_export.h"

struct WebPAnimEncoder;

namespace vistrel::host {

class WebpExport : public StreamedExport {
 public:
  WebpExport(std::string path, bool real_clock);
  ~WebpExport() override;

 protected:
  void begin(uint16_t width, uint16_t height) override;
  void frame(const Picture& canvas, uint64_t start_ms, uint64_t end_ms) override;
  void end(uint64_t end_ms, bool loop) override;
  void abandon() override;
  // Browsers show a shorter frame for 1/10 s and slow the show down, as with GIF.
  uint64_t least_ms() const override { return 20; }

 private:
  void fail(const char* what);

  WebPAnimEncoder* encoder_ = nullptr;
};

}  // namespace vistrel::host
