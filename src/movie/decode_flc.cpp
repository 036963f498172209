// The FLC chunk decoders: any movie size in any 256-colour mode, drawn straight through the
// banked write window. Every row goes through the shared write cursor, which drops the columns
// hidden at the left and right and never writes outside the row's part of the screen; every
// read goes through the shared input cursor, bounded by the chunk and sliding the image window
// on as the data passes it. Rows and columns that are not shown are still parsed, so the data
// ends where it should.
#include <algorithm>

#include "display/bank.h"
#include "display/video_mode.h"
#include "movie/decode.h"
#include "movie/word_delta_row.h"
#include "platform/pc.h"

namespace vistrel {

namespace {

// The write cursor for movie row y: the part of the screen its shown pixels may cover. Rows
// outside the movie (a damaged row number) are hidden like rows outside the screen.
WriteCursor MovieRow(const MovieContext* ctx, int32_t y) {
  if (y < 0 || y >= ctx->height || y < ctx->y_first || y > ctx->y_last) {
    return WriteCursor::Hidden();
  }
  uint8_t* const at = MovieSetPage(ctx, int16_t(y));
  const uint32_t window_left = video_bytes_left == 0 ? 65536u : video_bytes_left;
  WriteCursor out;
  if (ctx->x_skip > 0) {
    out = WriteCursor::Row(at, window_left, ctx->x_skip, driver_xres);
  } else {
    // A narrower movie is never wider than the screen; holding it to its own width as well
    // keeps an overlong run out of the margin.
    const uint32_t start = ctx->x_offset < 0 ? uint32_t(-int32_t(ctx->x_offset)) : 0;
    out = WriteCursor::Row(
        at, window_left, 0,
        std::min<uint32_t>(ctx->width, driver_xres > start ? driver_xres - start : 0));
  }
  out.banked = true;
  return out;
}

// Writes one pixel of movie row y at movie column x, when the column rule shows it.
void PutMoviePixel(const MovieContext* ctx, int32_t y, uint32_t x, uint8_t value) {
  if (y < 0 || y >= ctx->height || y < ctx->y_first || y > ctx->y_last) return;
  uint32_t column;
  if (ctx->x_skip > 0) {
    if (x < ctx->x_skip || x >= uint32_t(ctx->x_skip) + driver_xres) return;
    column = x - ctx->x_skip;
  } else {
    column = x + (ctx->x_offset < 0 ? uint32_t(-int32_t(ctx->x_offset)) : 0);
    if (column >= driver_xres) return;
  }
  const uint32_t screen_row = uint32_t(y - ctx->y_first + ctx->y_offset);
  uint32_t left = 0;
  *SetPage(screen_row * pagewidth + column, &left) = value;
}

// One packet of a byte delta or a byte run: a signed count, then literals or one value.
// `literal_positive` tells which sign means literal bytes.
bool BytePacket(InputCursor& in, WriteCursor& out, bool literal_positive, uint32_t* length) {
  if (!in.has(1)) return false;
  const int8_t n = int8_t(in.byte());
  const uint32_t count = n >= 0 ? uint32_t(n) : uint32_t(-n);
  if (length != nullptr) *length = count;
  if ((n >= 0) == literal_positive) return out.copy(count, in);
  if (!in.has(1)) return false;
  out.fill(count, in.byte());
  return true;
}

}  // namespace

int DecodeFLC_Color(InputCursor& in, uint8_t* palette) {
  return DecodeColorPackets(in, palette, 0);
}

int DecodeFLC_Color256(InputCursor& in, uint8_t* palette) {
  return DecodeColorPackets(in, palette, 2);
}

int DecodeFLC_Brun(const MovieContext* ctx, InputCursor& in) {
  for (int32_t y = 0; y < ctx->height; y++) {
    WriteCursor out = MovieRow(ctx, y);
    if (!in.has(1)) return 0;
    in.byte();  // the old packet count, not used
    uint32_t pixels_left = ctx->width;
    while (pixels_left > 0) {
      uint32_t length = 0;
      if (!BytePacket(in, out, false, &length)) return 0;
      // A run past the row's end ends the row; the next row starts with the next byte.
      pixels_left -= std::min(length, pixels_left);
    }
  }
  return 1;
}

int DecodeFLC_Copy(const MovieContext* ctx, InputCursor& in) {
  for (int32_t y = 0; y < ctx->height; y++) {
    WriteCursor out = MovieRow(ctx, y);
    if (!out.copy(ctx->width, in)) return 0;
  }
  return 1;
}

int DecodeFLC_LC(const MovieContext* ctx, InputCursor& in) {
  if (!in.has(4)) return 0;
  int32_t y = in.word();
  const uint16_t rows = in.word();
  for (uint16_t r = 0; r < rows; r++, y++) {
    WriteCursor out = MovieRow(ctx, y);
    if (!in.has(1)) return 0;
    const uint8_t packets = in.byte();
    for (uint8_t p = 0; p < packets; p++) {
      if (!in.has(1)) return 0;
      out.skip(in.byte());
      if (!BytePacket(in, out, true, nullptr)) return 0;
    }
  }
  return 1;
}

int DecodeFLC_SS2(const MovieContext* ctx, InputCursor& in) {
  if (!in.has(2)) return 0;
  uint16_t rows = in.word();
  int32_t y = 0;
  uint16_t last_pixel = 0;
  while (rows > 0) {
    if (!in.has(2)) return 0;
    const uint16_t w = in.word();
    switch (w & 0xC000) {
      case 0xC000:
        y -= int16_t(w);
        continue;
      case 0x8000:
        last_pixel = w;
        continue;
      case 0x4000:
        return 1;  // undefined: the rest of the chunk is left alone
      default:
        break;
    }
    WriteCursor out = MovieRow(ctx, y);
    uint32_t p = 0;
    while (p < w) {
      // Most packets lie inside the row, the window and the readable input: taken in bulk.
      p += WordDeltaPackets(in, out, w - p);
      if (p == w) break;
      p++;
      if (!in.has(2)) return 0;
      out.skip(in.byte());
      const int8_t n = int8_t(in.byte());
      if (n >= 0) {
        if (!out.copy(2 * uint32_t(n), in)) return 0;
      } else {
        if (!in.has(2)) return 0;
        const uint8_t lo = in.byte();
        const uint8_t hi = in.byte();
        out.fill_words(2 * uint32_t(-n), lo, hi);
      }
    }
    if (last_pixel != 0) {
      if (ctx->width > 0) PutMoviePixel(ctx, y, ctx->width - 1u, uint8_t(last_pixel));
      last_pixel = 0;
    }
    y++;
    rows--;
  }
  return 1;
}

}  // namespace vistrel
