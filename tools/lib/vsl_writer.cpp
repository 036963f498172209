#include "lib/vsl_writer.h"

#include <stdexcept>

namespace vistrel::tools {

namespace {

void Put16(Bytes& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// What the player holds while it plays: the linear picture kinds 0 to 2 build on, and the two
// pages of the four-plane display (the one to draw next still shows the frame before last).
struct Playing {
  Bytes linear;
  Bytes pages[2] = {Bytes(VSL_PICTURE_BYTES), Bytes(VSL_PICTURE_BYTES)};
  int hidden = 1;  // page 0 is on display after the four-plane display is entered
  int flips = 0;
  Bytes palette;
};

Bytes Data(int kind, const Playing& state, const uint8_t* pixels) {
  switch (kind) {
    case VSL_RAW:
      return Bytes(pixels, pixels + VSL_PICTURE_BYTES);
    case VSL_RLL:
      return VslRllData(pixels);
    case VSL_DELTA:
      if (state.linear.empty()) throw std::invalid_argument("VSL delta frame with nothing before");
      return VslDeltaData(state.linear.data(), pixels);
    case VSL_DELTA4:
      if (state.flips < 2) throw std::invalid_argument("VSL page delta with no page known");
      return VslDelta4Data(state.pages[state.hidden].data(), pixels);
    case VSL_PLANES:
      return VslPlanesData(pixels);
    case VSL_RLL4:
      return VslRll4Data(pixels);
    default:
      throw std::invalid_argument("VSL frame kind not drawn from a picture");
  }
}

bool Offered(VslFamily family, int kind) {
  if (kind == VSL_WAIT) return true;
  if (family == VslFamily::Direct) return kind >= VSL_RAW && kind <= VSL_DELTA;
  return kind >= VSL_RAW && kind <= VSL_RLL4;
}

}  // namespace

Bytes VslFrame(uint16_t time, uint16_t type, const Bytes& data, const Bytes& palette) {
  const size_t size = data.size() + palette.size();
  if (size > size_t(VSL_DATA_MAX)) throw std::length_error("VSL frame too large");
  if (!palette.empty()) type |= VSL_PALETTE_FLAG;
  Bytes out;
  Put16(out, time);
  Put16(out, type);
  Put16(out, uint32_t(size));
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), palette.begin(), palette.end());
  return out;
}

Bytes EncodeVsl(const std::vector<VslPicture>& pictures, VslFamily family) {
  Bytes out;
  Playing state;
  for (const VslPicture& picture : pictures) {
    if (picture.pixels.empty() || picture.kind == VSL_WAIT) {
      // A waiting frame leaves the palette alone: one given with it waits for the next frame.
      const Bytes frame = VslFrame(picture.time, VSL_WAIT, {});
      out.insert(out.end(), frame.begin(), frame.end());
      continue;
    }
    const Bytes palette =
        !picture.palette.empty() && picture.palette != state.palette ? picture.palette : Bytes{};
    if (!palette.empty()) state.palette = palette;
    if (picture.pixels.size() != size_t(VSL_PICTURE_BYTES))
      throw std::invalid_argument("VSL picture not 320x200");
    const uint8_t* pixels = picture.pixels.data();
    int kind = picture.kind;
    Bytes data;
    if (kind >= 0) {
      if (!Offered(family, kind)) throw std::invalid_argument("VSL kind not in this family");
      data = Data(kind, state, pixels);
    } else {
      // The smallest of the kinds that can be drawn from what is known.
      std::vector<int> kinds;
      if (family == VslFamily::Direct) {
        kinds = {VSL_RAW, VSL_RLL};
        if (!state.linear.empty()) kinds.push_back(VSL_DELTA);
      } else {
        kinds = {VSL_PLANES, VSL_RLL4};
        if (state.flips >= 2) kinds.push_back(VSL_DELTA4);
      }
      for (int k : kinds) {
        Bytes d = Data(k, state, pixels);
        if (kind < 0 || d.size() < data.size()) {
          kind = k;
          data = std::move(d);
        }
      }
    }
    uint16_t type = uint16_t(kind);
    const bool planar = family == VslFamily::Planar;
    if (!planar || (picture.direct && kind >= VSL_DELTA4)) type |= VSL_DIRECT_FLAG;
    const Bytes frame = VslFrame(picture.time, type, data, palette);
    out.insert(out.end(), frame.begin(), frame.end());

    if (kind <= VSL_DELTA) state.linear = picture.pixels;
    if (planar) {
      state.pages[state.hidden] = picture.pixels;
      state.hidden ^= 1;
      state.flips++;
    }
  }
  return out;
}

}  // namespace vistrel::tools
