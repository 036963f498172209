// PlayFLIFrame over movies made by the project's FLI writer: every frame, the ring frame
// included, must leave the screen and the palette exactly as the writer's pictures were.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "control/play_params.h"
#include "display/palette.h"
#include "lib/fli_writer.h"
#include "movie/decode.h"
#include "movie/frame_clock.h"
#include "platform/pc.h"

namespace vistrel {
namespace {

using tools::Bytes;
using tools::FliPicture;

// A bare emulated PC: the 64,000-byte screen at A000h, a DAC that remembers what it was sent
// and a status register whose retrace bit turns over every few reads. The timer is absent and
// reads as a standing clock, so the frames here are drawn without waiting (delay 0).
class FliFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pc_.map_region(0xA0000, FLI_SCREEN_BYTES, screen_.data(), "screen");
    pc_.map_ports(
        0x3C7, 0x3C9, [this](uint16_t) { return uint8_t(dac_[dac_read_++ % 768]); },
        [this](uint16_t port, uint8_t v) {
          if (port == 0x3C8) {
            if (dac_write_ == 768) dac_history_.emplace_back(dac_, dac_ + 768);
            dac_write_ = v * 3;
          }
          if (port == 0x3C7) dac_read_ = v * 3;
          if (port == 0x3C9) dac_[dac_write_++ % 768] = v;
        });
    pc_.map_ports(
        0x3DA, 0x3DA, [this](uint16_t) { return uint8_t((status_reads_++ / 40) % 2 ? 0x08 : 0); },
        nullptr);
    platform::install(&pc_);
    ResetPalette();
    ResetFliPalette();
    ResetFrameClock();
    PlayParams = PlayParamsRecord{};
  }
  void TearDown() override { platform::install(nullptr); }

  // The frames of a written file, header included, in file order.
  static std::vector<Bytes> Frames(const Bytes& file) {
    std::vector<Bytes> frames;
    for (size_t at = 128; at + 16 <= file.size();) {
      uint32_t size = file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24;
      frames.emplace_back(file.begin() + long(at), file.begin() + long(at + size));
      at += size;
    }
    return frames;
  }
  static std::set<uint16_t> ChunkTypes(const std::vector<Bytes>& frames) {
    std::set<uint16_t> types;
    for (const Bytes& f : frames) {
      for (size_t at = 16; at + 6 <= f.size(); at += size_t(f[at] | f[at + 1] << 8)) {
        types.insert(uint16_t(f[at + 4] | f[at + 5] << 8));
      }
    }
    return types;
  }

  platform::Pc pc_;
  std::vector<uint8_t> screen_ = std::vector<uint8_t>(FLI_SCREEN_BYTES, 0);
  uint8_t dac_[768] = {};
  unsigned dac_write_ = 0, dac_read_ = 0, status_reads_ = 0;
  std::vector<Bytes> dac_history_;  // every whole palette sent, up to the one before the last
};

std::vector<FliPicture> Pictures() {
  std::mt19937 rng(11);
  // Random runs of 1 to 6 pixels: both literal and run packets, and a frame that still fits.
  FliPicture noise{Bytes(FLI_SCREEN_BYTES), Bytes(768)};
  for (size_t i = 0; i < noise.pixels.size();) {
    const uint8_t v = uint8_t(rng());
    for (size_t n = 1 + rng() % 6; n > 0 && i < noise.pixels.size(); n--) noise.pixels[i++] = v;
  }
  for (auto& b : noise.palette) b = uint8_t(rng() % 64);
  FliPicture changed = noise;  // some pixels and some palette entries
  for (int i = 0; i < 500; i++) changed.pixels[rng() % FLI_SCREEN_BYTES] = uint8_t(rng());
  for (int x = 0; x < 320; x++) changed.pixels[199 * 320 + x] = 3;
  changed.palette[30] = 63, changed.palette[31] = 0, changed.palette[767] ^= 1;
  FliPicture black{Bytes(FLI_SCREEN_BYTES, 0), changed.palette};
  FliPicture stripes{Bytes(FLI_SCREEN_BYTES), Bytes(768)};
  for (int i = 0; i < FLI_SCREEN_BYTES; i++) stripes.pixels[i] = uint8_t(i / 320 + (i % 320) / 16);
  for (int i = 0; i < 768; i++) stripes.palette[i] = uint8_t(63 - changed.palette[i] % 64);
  return {noise, changed, black, stripes};
}

TEST_F(FliFrameTest, EveryFrameShowsItsPictureAndPalette) {
  const std::vector<FliPicture> pictures = Pictures();
  for (tools::FirstFrame first : {tools::FirstFrame::Brun, tools::FirstFrame::Copy}) {
    std::vector<Bytes> frames = Frames(tools::EncodeFli(pictures, 0, first));
    ASSERT_EQ(frames.size(), pictures.size() + 1);  // with the ring frame
    // The movie holds every kind of chunk the player draws.
    const uint16_t full = first == tools::FirstFrame::Copy ? tools::CHUNK_COPY : tools::CHUNK_BRUN;
    EXPECT_EQ(ChunkTypes(frames),
              (std::set<uint16_t>{tools::CHUNK_COLOR, tools::CHUNK_LC, tools::CHUNK_BLACK, full}));
    for (size_t i = 0; i < frames.size(); i++) {
      const FliPicture& expected = pictures[i % pictures.size()];
      ASSERT_EQ(PlayFLIFrame(frames[i].data(), 0), 1) << "frame " << i;
      EXPECT_EQ(screen_, expected.pixels) << "frame " << i;
      EXPECT_EQ(Bytes(fli_palette, fli_palette + 768), expected.palette) << "frame " << i;
      EXPECT_EQ(Bytes(dac_, dac_ + 768), expected.palette) << "frame " << i;
    }
  }
}

// While a fade-in is owed the COLOR chunk only gathers the colours; the fade brings them in.
TEST_F(FliFrameTest, FadeInBringsTheGatheredColours) {
  const std::vector<FliPicture> pictures = Pictures();
  std::vector<Bytes> frames = Frames(tools::EncodeFli(pictures, 0));
  PlayParams.fadein = 0.1f;
  fade_in_pending = 1;
  SetPalette(black_palette, 0);  // the first palette of a run tests the DAC first
  dac_history_.clear();
  dac_write_ = 0;
  ASSERT_EQ(PlayFLIFrame(frames[0].data(), 0), 1);
  std::vector<Bytes> dac_seen = dac_history_;
  dac_seen.emplace_back(dac_, dac_ + 768);
  EXPECT_EQ(Bytes(fli_palette, fli_palette + 768), pictures[0].palette);
  // Black first, the movie's colours last, never the movie's colours before the fade's end.
  ASSERT_GE(dac_seen.size(), 3u);
  EXPECT_EQ(dac_seen.front(), Bytes(768, 0));
  EXPECT_EQ(dac_seen.back(), pictures[0].palette);
  for (size_t i = 0; i + 1 < dac_seen.size(); i++) EXPECT_NE(dac_seen[i], pictures[0].palette);

  // A frame with no COLOR chunk fades in to the colours gathered so far.
  SetPalette(black_palette, 0);
  ASSERT_EQ(PlayFLIFrame(Frames(tools::EncodeFli({pictures[2], pictures[2]}, 0))[1].data(), 0), 1);
  EXPECT_EQ(Bytes(dac_, dac_ + 768), pictures[0].palette);
}

TEST_F(FliFrameTest, UnknownOrMisplacedChunksFailTheFrame) {
  const Bytes color = tools::Chunk(tools::CHUNK_COLOR, tools::ColorData({{0, {1, 2, 3}}}));
  Bytes oversized = tools::Chunk(tools::CHUNK_BLACK, {});
  oversized[0] = 40;  // claims more than the frame holds
  Bytes undersized = tools::Chunk(tools::CHUNK_BLACK, {});
  undersized[0] = 5;  // shorter than its own header
  Bytes short_copy = tools::Chunk(tools::CHUNK_COPY, Bytes(63999, 1));
  Bytes more_chunks_than_held = tools::Frame({color});
  more_chunks_than_held[6] = 2;

  struct Case {
    const char* name;
    Bytes frame;
  };
  std::vector<Case> cases = {
      {"type 14", tools::Frame({color, tools::Chunk(tools::CHUNK_MINI, {0, 0})})},
      {"type 4", tools::Frame({tools::Chunk(4, {0, 0})})},
      {"chunk past the frame", tools::Frame({oversized})},
      {"chunk shorter than its header", tools::Frame({undersized})},
      {"COPY of too few pixels", tools::Frame({short_copy})},
      {"chunk count beyond the frame", more_chunks_than_held},
  };
  for (const Case& c : cases) {
    Bytes frame = c.frame;
    EXPECT_EQ(PlayFLIFrame(frame.data(), 0), 0) << c.name;
  }
}

}  // namespace
}  // namespace vistrel
