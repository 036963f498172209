/*
 * Turns the 16-bit type words of movie chunks and frames into report text and yes/no answers about
 * palette and planes, keeping no state between calls.
 */
#include "inspect/chunk_names.h"

#include "movie/decode.h"
#include "movie/vsl_player.h"

namespace vistrel::inspect {

namespace {

// The VSL kinds, in the order of the low byte of a frame's type.
constexpr const char* kVslKinds[] = {"raw",         "run-length", "delta",           "wait",
                                     "plane delta", "planes",     "plane run-length"};
// Both constants are positions in kVslKinds, so reordering that table means changing them too.
constexpr uint8_t kVslWait = 3;
constexpr uint8_t kVslLastLinear = 2;

}  // namespace

std::string ChunkName(uint16_t type) {
  switch (type) {
    case FLC_COLOR256:
      return "COLOR_256";
    case FLC_SS2:
      return "DELTA_FLC";
    case FLI_COLOR:
      return "COLOR_64";
    case FLI_LC:
      return "DELTA_FLI";
    case FLI_BLACK:
      return "BLACK";
    case FLI_BRUN:
      return "BYTE_RUN";
    case FLI_COPY:
      return "FLI_COPY";
    case FLC_STAMP:
      return "PSTAMP";
    default:
      return "unknown " + std::to_string(type);
  }
}

bool ChunkChangesPalette(uint16_t type) {
  return type == FLC_COLOR256 || type == FLI_COLOR;
}

std::string VslFrameName(uint16_t type) {
  const uint8_t kind = uint8_t(type);
  std::string name =
      kind < std::size(kVslKinds) ? kVslKinds[kind] : "unknown " + std::to_string(kind);
  // A wait gets neither suffix: VslFrameIsPlanar returns false for it, which would otherwise read
  // as direct.
  if (kind != kVslWait) name += VslFrameIsPlanar(type) ? " four-plane" : " direct";
  if (type & VSL_HAS_PALETTE) name += " +palette";
  return name;
}

bool VslFrameChangesPalette(uint16_t type) {
  return (type & VSL_HAS_PALETTE) != 0;
}

bool VslFrameIsPlanar(uint16_t type) {
  const uint8_t kind = uint8_t(type);
  if (kind == kVslWait) return false;
  // The direct flag counts only for kinds 0 to 2; kind 4 with it set is still four-plane, as is an
  // unknown kind such as 9.
  return !((type & VSL_DIRECT) != 0 && kind <= kVslLastLinear);
}

}  // namespace vistrel::inspect
