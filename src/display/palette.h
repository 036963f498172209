#pragma once
// Palette buffers, the DAC, the retrace waits, screen wipe and BIOS mode set.
#include <cstdint>

namespace vistrel {

constexpr uint32_t RETRACE_POLL_LIMIT = 100000;

extern uint8_t black_palette[768];
extern uint8_t default_palette[768];
extern uint8_t own_palette;
extern uint8_t fade_in_pending;
extern uint8_t dac_burst;
extern uint16_t no_retrace_start;
extern uint16_t no_retrace_end;
extern uint32_t display_poll_count;

void SetPalette(const uint8_t* palette, uint16_t wait);
void WaitRetraceStart();
void WaitRetraceEnd();
uint16_t TestDAC();
void Clear_Screen();
void LoadDefaultPalette();
void SetBiosMode(uint16_t mode);

// Block routines: forward, 16-bit counts (bytes for the SB forms, words for the SW forms).
void MovSB(const uint8_t* source, uint8_t* destination, uint16_t count);
void StoSB(uint8_t* destination, uint16_t count, uint8_t value);
void MovSW(const uint8_t* source, uint8_t* destination, uint16_t words);
void StoSW(uint8_t* destination, uint16_t words, uint16_t value);  // value stored little-endian
void OutSB(uint16_t port, const uint8_t* source, uint16_t count);

void ResetPalette();  // tests

}  // namespace vistrel
