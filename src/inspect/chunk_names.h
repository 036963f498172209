#pragma once
// Names of the movies' chunk and frame kinds, as the inspector reports them.
#include <cstdint>
#include <string>

namespace vistrel::inspect {

// An FLI or FLC chunk type: its name, or "unknown N" for a type no player knows.
std::string ChunkName(uint16_t type);
bool ChunkChangesPalette(uint16_t type);

// A VSL frame type: its kind, "direct" or "four-plane", and "+palette" when it carries colours.
std::string VslFrameName(uint16_t type);
bool VslFrameChangesPalette(uint16_t type);
// True when the frame is drawn through the four-plane display.
bool VslFrameIsPlanar(uint16_t type);

}  // namespace vistrel::inspect
