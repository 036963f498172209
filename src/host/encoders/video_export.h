#pragma once
// --export=FILE.mp4, .mkv or .webm: everything the run shows as a video, through FFmpeg's
// encoders and muxers (only ever fed our own pictures). Each picture is one frame at its own
// millisecond (the time base is 1/1000 s, the frame rate variable). Its pixels become N x N
// blocks (nearest neighbour): N is --export-scale, by default 1.
//
// Lossy: H.264 (High 4:4:4) in .mp4 and .mkv, VP9 (profile 1, 4:4:4) in .webm, each picture
// above 40 dB PSNR. Lossless (--export-quality=lossless, which the options allow for .webm
// only), decoding to exactly the pictures shown: lossless VP9 in RGB.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/encoders/streamed_export.h"

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace vistrel::host {

class VideoExport : public StreamedExport {
 public:
  // `scale` 0: 1. Throws DisplayUnavailable when FILE cannot be written or this FFmpeg lacks
  // the encoder. `real_clock` as for StreamedExport.
  VideoExport(std::string path, int scale, bool lossless, bool real_clock);
  ~VideoExport() override;

 protected:
  void begin(uint16_t width, uint16_t height) override;
  void frame(const Picture& canvas, uint64_t start_ms, uint64_t end_ms) override;
  void end(uint64_t end_ms, bool loop) override;
  void abandon() override;

 private:
  void open_codec(int width, int height);
  // Sends `frame` (null: the end) and writes every packet the encoder gives back.
  void encode(AVFrame* frame);

  int scale_;
  bool lossless_;
  const AVCodec* codec_ = nullptr;
  int pixel_format_ = 0;
  AVFormatContext* format_ = nullptr;
  AVCodecContext* context_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* convert_ = nullptr;
  std::vector<uint8_t> scaled_;       // the picture in blocks, RGB24
  std::map<int64_t, int64_t> lasts_;  // each frame's length by its time, for its packet
};

}  // namespace vistrel::host
