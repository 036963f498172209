// Leaving the four-plane display for a moment, so that a snapshot writer finds the picture on
// display as an ordinary mode 13h screen, and coming back to it with nothing changed.
//
// The chained screen overwrites every fourth byte of each plane, among them a quarter of both
// pages. Those bytes are kept in video memory itself, in the spare room above the two pages at
// offsets the chained screen never reaches (one above a multiple of four). So neither work
// buffer is needed to hold them: the linear picture the VSL frames build on stays untouched.
#include <cstring>

#include "display/video_mode.h"
#include "movie/planar.h"
#include "platform/pc.h"

namespace vistrel {

namespace {

constexpr uint16_t SEQUENCER = 0x3C4, GRAPHICS = 0x3CE, CRTC = 0x3D4;
constexpr uint16_t INPUT_STATUS_1 = 0x3DA, ATTRIBUTE = 0x3C0;
constexpr uint8_t MAP_MASK = 0x02, MEMORY_MODE = 0x04, READ_MAP = 0x04;
constexpr uint8_t START_HIGH = 0x0C, START_LOW = 0x0D, UNDERLINE = 0x14, MODE_CONTROL = 0x17;
constexpr uint32_t PAGES_BYTES = 2 * PLANAR_PAGE_BYTES;  // both pages of one plane
constexpr uint32_t SAVE_AREA = PAGES_BYTES + 1;          // 32001: one above a multiple of four
constexpr uint16_t LINEAR_BYTES = 64000;

uint8_t* Video(uint16_t offset) {
  return platform::MK_FP(0xA000, offset);
}

// Selects plane `p` for both reads and writes.
void SelectPlane(uint8_t p) {
  OutIndexed(GRAPHICS, READ_MAP, p);
  OutIndexed(SEQUENCER, MAP_MASK, uint8_t(1 << p));
}

void Blank(bool blanked) {
  platform::inportb(INPUT_STATUS_1);  // the attribute controller expects an index next
  platform::outportb(ATTRIBUTE, blanked ? 0x00 : 0x20);
}

void Unchained() {
  OutIndexed(SEQUENCER, MEMORY_MODE, 0x06);
  OutIndexed(CRTC, UNDERLINE, 0x00);
  OutIndexed(CRTC, MODE_CONTROL, 0xE3);
}

// Moves the page bytes at multiples of four to the save area (`save`) or back.
void MovePageQuarter(bool save) {
  for (uint8_t p = 0; p < 4; ++p) {
    SelectPlane(p);
    uint8_t* v = Video(0);
    for (uint32_t k = 0; k < PAGES_BYTES; k += 4) {
      if (save) {
        v[SAVE_AREA + k] = v[k];
      } else {
        v[k] = v[SAVE_AREA + k];
      }
    }
  }
}

}  // namespace

void Leave_Planar(uint8_t* work) {
  if (current_mode != PLANAR_MODE) {
    planar_start = NO_PLANAR_START;
    return;
  }
  planar_start = PlanarStartAddress();
  for (uint8_t p = 0; p < 4; ++p) {
    OutIndexed(GRAPHICS, READ_MAP, p);
    const uint8_t* page = Video(planar_start);
    for (uint32_t k = 0; k < PLANAR_PAGE_BYTES; ++k) work[p + 4 * k] = page[k];
  }
  MovePageQuarter(true);

  Blank(true);
  // The mode 13h values: chain-4, doubleword addressing, all planes, page at 0.
  OutIndexed(SEQUENCER, MEMORY_MODE, 0x0E);
  OutIndexed(CRTC, UNDERLINE, 0x40);
  OutIndexed(CRTC, MODE_CONTROL, 0xA3);
  OutIndexed(SEQUENCER, MAP_MASK, 0x0F);
  OutIndexed(CRTC, START_HIGH, 0x00);
  OutIndexed(CRTC, START_LOW, 0x00);
  std::memcpy(Video(0), work, LINEAR_BYTES);
  Blank(false);
  current_mode = 0x13;
}

void Reenter_Planar() {
  if (planar_start == NO_PLANAR_START) return;
  Blank(true);
  Unchained();
  MovePageQuarter(false);
  OutIndexed(GRAPHICS, READ_MAP, 0);
  OutIndexed(SEQUENCER, MAP_MASK, 0x00);
  OutIndexed(CRTC, START_HIGH, uint8_t(planar_start >> 8));
  OutIndexed(CRTC, START_LOW, uint8_t(planar_start));
  Blank(false);
  current_mode = PLANAR_MODE;
}

}  // namespace vistrel
