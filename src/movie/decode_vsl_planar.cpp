// The four-plane VSL decoders: byte codes, plane after plane, into the hidden page, which is
// then put on display.
#include "movie/decode_vsl.h"
#include "movie/input_cursor.h"
#include "movie/planar.h"
#include "movie/write_cursor.h"
#include "platform/pc.h"

namespace vistrel {

namespace {

constexpr uint16_t SEQUENCER = 0x3C4;
constexpr uint8_t MAP_MASK = 0x02;

// Selects plane `p` for writing; the hidden page of that plane starts at `page`.
void SelectPlane(int p) {
  platform::outportb(SEQUENCER, MAP_MASK);
  platform::outportb(SEQUENCER + 1, uint8_t(1 << p));
}

// Decodes packets plane after plane into the hidden page, `packet` taking one packet at a time
// until the plane is full, then shows the page. 0 as soon as a packet finds its data short.
template <typename Packet>
int EachPlane(const uint8_t* source, uint32_t size, Packet packet) {
  const PlanarPage hidden = HiddenPage();
  uint8_t* page = platform::MK_FP(hidden.segment, 0);
  InputCursor in = InputCursor::Over(source, size);
  for (int p = 0; p < 4; ++p) {
    SelectPlane(p);
    WriteCursor out = WriteCursor::Flat(page, VSL_PLANE_BYTES);
    while (!out.finished()) {
      if (!in.has(1) || !packet(in, out)) return 0;
    }
  }
  FlipPage(hidden.offset);
  return 1;
}

}  // namespace

int DecodeRLL4(const uint8_t* source, uint32_t size) {
  return EachPlane(source, size, [](InputCursor& in, WriteCursor& out) {
    const int8_t b = int8_t(in.byte());
    if (b >= 0) {
      if (!in.has(1)) return false;
      out.fill(uint32_t(b), in.byte());
    } else {
      const uint32_t n = uint32_t(-b);
      if (!in.has(n)) return false;
      out.copy(n, in);
    }
    return true;
  });
}

int DecodeDelta4(const uint8_t* source, uint32_t size) {
  return EachPlane(source, size, [](InputCursor& in, WriteCursor& out) {
    const uint8_t b = in.byte();
    if (b & 0x80) {
      const uint32_t n = uint32_t(b & 0x3F) + 1;
      if (b & 0x40) {
        if (!in.has(n)) return false;
        out.copy(n, in);
      } else {
        if (!in.has(1)) return false;
        out.fill(n, in.byte());
      }
    } else if (b & 0x40) {
      out.skip((uint32_t(b & 0x3F) + 1) * 64);
    } else {
      out.skip(uint32_t(b) + 1);
    }
    return true;
  });
}

}  // namespace vistrel
