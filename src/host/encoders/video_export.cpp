#include "host/encoders/video_export.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "host/display_unavailable.h"
#include "host/export/export_interrupt.h"

namespace vistrel::host {

namespace {

constexpr int kIoBufferSize = 64 * 1024;
// How long the last picture's repeat at the end of the run lasts.
constexpr int64_t kHeldMs = 1;

struct Choice {
  const char* encoder;
  AVPixelFormat format;
};

// A lossy video keeps its colour at full resolution (4:4:4: H.264's High 4:4:4 profile, VP9's
// profile 1), which Chromium and ffmpeg both play: with the colour at half resolution, where
// colours meet in a 256-colour picture, the tunnel's frames fell to 31 dB, and doubling every
// pixel to keep them made the files up to five times larger and slower to encode than this.
Choice Choose(std::string path, bool lossless) {
  std::transform(path.begin(), path.end(), path.begin(), [](char c) { return std::tolower(c); });
  if (path.ends_with(".webm")) {
    return {"libvpx-vp9", lossless ? AV_PIX_FMT_GBRP : AV_PIX_FMT_YUV444P};
  }
  if (!lossless) return {"libx264", AV_PIX_FMT_YUV444P};
  return path.ends_with(".mkv") ? Choice{"ffv1", AV_PIX_FMT_BGR0}
                                : Choice{"libx264rgb", AV_PIX_FMT_RGB24};
}

std::string Error(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// `what` null: the error says it all (a write that failed: "No space left on device").
void Check(int code, const char* what) {
  if (code < 0)
    throw std::runtime_error(what ? std::string(what) + ": " + Error(code) : Error(code));
}

// The muxer writes through the export's own file, so that it is the one opened before the run.
int WritePacket(void* file, uint8_t* data, int size) {
  if (std::fwrite(data, 1, size_t(size), static_cast<std::FILE*>(file)) != size_t(size)) {
    return AVERROR(errno ? errno : EIO);
  }
  return size;
}

int ReadPacket(void* file, uint8_t* data, int size) {
  const size_t got = std::fread(data, 1, size_t(size), static_cast<std::FILE*>(file));
  if (got == 0) return std::ferror(static_cast<std::FILE*>(file)) ? AVERROR(EIO) : AVERROR_EOF;
  return int(got);
}

int64_t Seek(void* file, int64_t offset, int whence) {
  auto* f = static_cast<std::FILE*>(file);
  if (whence & AVSEEK_SIZE) return -1;
  if (fseeko(f, off_t(offset), whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
  return int64_t(ftello(f));
}

// An MP4's index goes before the pictures (so that a browser plays it before the whole file is
// there): the muxer moves them up at the end, reading the file through a second view of it, with
// a position of its own. The file is reopened through /proc, as it has no name of its own yet.
int OpenForReading(AVFormatContext* format, AVIOContext** pb, const char*, int flags,
                   AVDictionary**) {
  if ((flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EINVAL);
  auto* out = static_cast<std::FILE*>(format->opaque);
  if (std::fflush(out) != 0) return AVERROR(errno);  // what the muxer wrote, to be read back
  std::FILE* in = std::fopen(("/proc/self/fd/" + std::to_string(fileno(out))).c_str(), "rb");
  if (!in) return AVERROR(errno);
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  *pb = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, in, ReadPacket, nullptr, Seek)
               : nullptr;
  if (!*pb) {
    av_free(buffer);
    std::fclose(in);
    return AVERROR(ENOMEM);
  }
  return 0;
}

int CloseReading(AVFormatContext*, AVIOContext* pb) {
  if (!pb) return 0;
  std::fclose(static_cast<std::FILE*>(pb->opaque));
  av_freep(&pb->buffer);
  avio_context_free(&pb);
  return 0;
}

}  // namespace

VideoExport::VideoExport(std::string path, int scale, bool lossless, bool real_clock)
    : StreamedExport(std::move(path), real_clock), scale_(scale), lossless_(lossless) {
  // The encoders' own reports are not the user's business; their errors come back as ours.
  av_log_set_level(AV_LOG_ERROR);
  const Choice choice = Choose(this->path(), lossless_);
  codec_ = avcodec_find_encoder_by_name(choice.encoder);
  if (!codec_) {
    throw DisplayUnavailable("cannot write " + this->path() + ": this FFmpeg has no " +
                             choice.encoder + " encoder");
  }
  pixel_format_ = choice.format;
}

VideoExport::~VideoExport() {
  stop_encoding();
  abandon();
}

void VideoExport::abandon() {
  sws_freeContext(convert_);
  convert_ = nullptr;
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&context_);
  if (format_) {
    if (format_->pb) av_freep(&format_->pb->buffer);
    avio_context_free(&format_->pb);
    avformat_free_context(format_);
    format_ = nullptr;
  }
  stream_ = nullptr;
  lasts_.clear();
}

void VideoExport::begin(uint16_t width, uint16_t height) {
  if (scale_ == 0) scale_ = 1;
  Check(avformat_alloc_output_context2(&format_, nullptr, nullptr, path().c_str()),
        "FFmpeg has no muxer for it");
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  format_->pb = avio_alloc_context(buffer, kIoBufferSize, 1, out(), nullptr, WritePacket, Seek);
  if (!format_->pb) {
    av_free(buffer);
    throw std::runtime_error("out of memory");
  }
  // The same run gives the same file: no random identifiers (Matroska's segment and track
  // UIDs) and no version string in the container.
  format_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
  format_->opaque = out();
  format_->io_open = OpenForReading;
  format_->io_close2 = CloseReading;
  const int w = width * scale_, h = height * scale_;
  open_codec(w, h);
  stream_ = avformat_new_stream(format_, nullptr);
  if (!stream_) throw std::runtime_error("out of memory");
  stream_->time_base = context_->time_base;
  Check(avcodec_parameters_from_context(stream_->codecpar, context_), "FFmpeg");
  AVDictionary* muxing = nullptr;
  if (std::string(format_->oformat->name) == "mp4")
    av_dict_set(&muxing, "movflags", "+faststart", 0);
  const int started = avformat_write_header(format_, &muxing);
  av_dict_free(&muxing);
  Check(started, "cannot start the video");

  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!frame_ || !packet_) throw std::runtime_error("out of memory");
  frame_->format = pixel_format_;
  frame_->width = w;
  frame_->height = h;
  Check(av_frame_get_buffer(frame_, 0), "out of memory");
  scaled_.assign(size_t(w) * h * 3, 0);
  // Only the colour format changes (the size is already the video's), each pixel on its own.
  convert_ = sws_getContext(w, h, AV_PIX_FMT_RGB24, w, h, AVPixelFormat(pixel_format_),
                            SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!convert_) throw std::runtime_error("FFmpeg cannot convert the pictures' colours");
}

void VideoExport::open_codec(int width, int height) {
  context_ = avcodec_alloc_context3(codec_);
  if (!context_) throw std::runtime_error("out of memory");
  context_->width = width;
  context_->height = height;
  context_->pix_fmt = AVPixelFormat(pixel_format_);
  context_->time_base = {1, 1000};  // each picture at its own millisecond
  context_->framerate = {70, 1};    // the most a run shows, for the rate control's estimate
  context_->sample_aspect_ratio = {1, 1};
  // As many threads as the machine has cores (FFmpeg's default for an encoder is one).
  context_->thread_count = 0;
  if (pixel_format_ == AV_PIX_FMT_YUV444P) {
    // How swscale turns RGB into YUV by default, said so that players turn it back the same.
    context_->colorspace = AVCOL_SPC_SMPTE170M;
    context_->color_primaries = AVCOL_PRI_SMPTE170M;
    context_->color_trc = AVCOL_TRC_SMPTE170M;
    context_->color_range = AVCOL_RANGE_MPEG;
  }
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // The same run gives the same file: no version string in the stream.
  context_->flags |= AV_CODEC_FLAG_BITEXACT;
  AVDictionary* options = nullptr;
  const std::string name = codec_->name;
  if (name == "libx264" || name == "libx264rgb") {
    // Each picture stays above 40 dB PSNR at this quality. The tuning for PSNR spends the bits
    // evenly instead of by what the eye notices, which keeps the least picture above it: on the
    // demo's show 19.5 MB, least 41.9 dB, where without it 10.4 MB but 17 pictures fell to
    // 38.9 dB; the faster presets saved 2 to 7 s of its CPU for 65 to 79 MB.
    av_dict_set(&options, "preset", "veryfast", 0);
    if (!lossless_) av_dict_set(&options, "tune", "psnr", 0);
    // Pictures in the order shown: with B-frames the packet decoded last is not the last one
    // shown, and an MP4's length, taken from it, ended before the run's last picture.
    av_dict_set(&options, "bf", "0", 0);
    av_dict_set(&options, lossless_ ? "qp" : "crf", lossless_ ? "0" : "10", 0);
  } else if (name == "libvpx-vp9") {
    // The real-time speed: on the demo's show the whole lossy export took 22 s of CPU (16.2 MB,
    // least 42.5 dB) where "good" at speed 5 took 109 s (13.1 MB, 42.3 dB), and the lossless
    // one 39 s where "good" at speed 4 took 181 s, for 26% more bytes.
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set(&options, "cpu-used", "8", 0);
    av_dict_set(&options, "row-mt", "1", 0);        // the rows of a tile on threads of their own
    av_dict_set(&options, "tile-columns", "2", 0);  // up to four columns encoded side by side
    if (lossless_) {
      av_dict_set(&options, "lossless", "1", 0);
    } else {
      // Each picture stays above 40 dB PSNR: sharp diagonal edges between strong colours are
      // the hardest (the tests' striped movie: 41.2 dB, 38.6 at crf 22); the demo's tunnel
      // 43.2, its show 42.5.
      av_dict_set(&options, "crf", "14", 0);
      context_->bit_rate = 0;  // quality only
    }
  } else {
    context_->level = 3;  // FFV1 version 3: each frame checked by a CRC
  }
  const int opened = avcodec_open2(context_, codec_, &options);
  av_dict_free(&options);
  Check(opened, ("cannot open the " + name + " encoder").c_str());
}

void VideoExport::frame(const Picture& canvas, uint64_t start_ms, uint64_t end_ms) {
  // Nearest neighbour: each pixel a block of scale x scale.
  const size_t w = size_t(frame_->width), s = size_t(scale_);
  for (size_t y = 0; y < canvas.height; ++y) {
    uint8_t* row = &scaled_[y * s * w * 3];
    for (size_t x = 0; x < canvas.width; ++x) {
      const uint8_t* pixel = &canvas.rgb[(y * canvas.width + x) * 3];
      for (size_t i = 0; i < s; ++i) std::copy_n(pixel, 3, row + (x * s + i) * 3);
    }
    for (size_t i = 1; i < s; ++i) std::copy_n(row, canvas.width * s * 3, row + i * w * 3);
  }
  Check(av_frame_make_writable(frame_), "out of memory");
  const uint8_t* source[1] = {scaled_.data()};
  const int stride[1] = {int(w * 3)};
  sws_scale(convert_, source, stride, 0, frame_->height, frame_->data, frame_->linesize);
  frame_->pts = int64_t(start_ms);
  lasts_[frame_->pts] = int64_t(end_ms - start_ms);
  encode(frame_);
}

void VideoExport::end(uint64_t end_ms, bool) {
  // The stream lasts as long as the run: players stop at the last frame, whatever its packet
  // says, so the last picture is given once more where it ends.
  const int64_t last = frame_->pts;
  const int64_t held = int64_t(end_ms) - kHeldMs;
  if (held > last) {
    lasts_[last] = held - last;
    Check(av_frame_make_writable(frame_), "out of memory");
    frame_->pts = held;
    lasts_[held] = kHeldMs;
    encode(frame_);
  }
  encode(nullptr);
  Check(av_write_trailer(format_), "cannot complete the video");
  avio_flush(format_->pb);
  if (format_->pb->error < 0) Check(format_->pb->error, nullptr);
}

void VideoExport::encode(AVFrame* frame) {
  Check(avcodec_send_frame(context_, frame), "the encoder refused a picture");
  for (;;) {
    // The encoders' queue can be many frames deep at the end: a signal is looked for between
    // packets too.
    StopIfInterrupted();
    const int got = avcodec_receive_packet(context_, packet_);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    Check(got, "the encoder failed");
    const auto last = lasts_.find(packet_->pts);
    if (last != lasts_.end()) {
      packet_->duration = last->second;
      lasts_.erase(last);
    }
    av_packet_rescale_ts(packet_, context_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    Check(av_interleaved_write_frame(format_, packet_), nullptr);
  }
}

}  // namespace vistrel::host
