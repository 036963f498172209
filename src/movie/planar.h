#pragma once
// The four-plane display of the VSL movies: 320x200 in 256 colours with two pages of 16,000
// bytes per plane (page 0 at plane offset 0, page 1 at 16,000). Frames are drawn into the page
// that is not on display and shown by moving the CRT controller's start address, which the
// adapter takes over at the next vertical retrace, so no frame is ever seen half drawn.
#include <cstdint>

namespace vistrel {

constexpr uint16_t PLANAR_PAGE_BYTES = 16000;  // 3E80h
// `planar_start` when there was no four-plane display to go back to.
constexpr uint16_t NO_PLANAR_START = 8888;

// Start address saved by Leave_Planar for Reenter_Planar.
extern uint16_t planar_start;

struct PlanarPage {
  uint16_t offset;   // plane offset of the page's first byte
  uint16_t segment;  // a segment whose offset 0 is that byte
};

void Init_Planar();
void ClearPlanarPage();
// `chunky` nonzero: `source` is a linear 320x200 picture; 0: four planes of 16,000 bytes.
void ShowPlanarFrame(const uint8_t* source, const uint8_t* palette, uint16_t chunky);
PlanarPage HiddenPage();
void FlipPage(uint16_t page);

// Around a snapshot: the page on display becomes an ordinary mode 13h screen (its linear
// picture built in `work`, 64,000 bytes), and comes back afterwards with both pages and the
// registers as they were.
void Leave_Planar(uint8_t* work);
void Reenter_Planar();

// The start address the CRT controller holds (not yet necessarily on display).
uint16_t PlanarStartAddress();
// Register writes as one 16-bit OUT: the index to `port`, the value to the port after it.
void OutIndexed(uint16_t port, uint8_t index, uint8_t value);
// Waits on the retrace bit of input status 1, each within a poll budget so that a display
// without a retrace signal cannot hold the program.
void WaitWhileRetrace();
void WaitUntilRetrace();

void ResetPlanar();  // tests

}  // namespace vistrel
