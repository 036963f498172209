#pragma once
// Frame snapshots: the whole screen of the current mode, margins included, with the 256 colours
// of the DAC, saved as a new TGA, GIF or PCX file named after the movie and the frame on screen.
#include <cstdint>

#include "platform/dos.h"

namespace vistrel {

// The work area the players hand to the writers (the whole work buffer).
constexpr uint32_t SNAP_BUFFER_SIZE = 65536;
// Room for a snapshot's name: a host path.
constexpr int SNAP_NAME_SIZE = platform::MAXPATH;

// The snapshot's name in the movie's folder: the movie's name cut to leave room for the frame
// number (eight characters in all), then the number and `extension` (".GIF", ".PCX", ".TGA").
void MakeSnapName(const char* movie, uint16_t frame, const char* extension, char* out);

// Each saves the screen to the new file `name`, with `buffer` (`size` bytes) as its work area,
// and returns 0; -1 when the file exists already or cannot be made, with nothing written. A
// short write (a full disk) removes the unfinished file and ends the program with the format's
// code: 11 for TGA, 13 for GIF, 15 for PCX.
int SnapTGA(const char* name, uint8_t* buffer, uint32_t size);
int SnapGIF(const char* name, uint8_t* buffer, uint32_t size);
int SnapPCX(const char* name, uint8_t* buffer, uint32_t size);
// The PCX file of the screen written to the open `file` (SnapPCX creates it).
void WritePCX(int file, const char* name, uint8_t* buffer, uint32_t size);

}  // namespace vistrel
