#pragma once
// Holds in 100 ms steps, and the PIT-based time stamp the players time their frames with.
#include <cstdint>

namespace vistrel {

constexpr double TICKS_PER_SECOND = 18.2;
constexpr uint32_t PIT_CLOCKS_PER_SECOND = 1193182;

int Hold_Seconds(float seconds);
uint32_t Get_Timer();
void Init_Timer();

}  // namespace vistrel
