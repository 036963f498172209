#pragma once
// The FLI player: 320x200 movies in mode 13h.
namespace vistrel {

int PlayFLI(char* path, char* params);  // 0 to go on, 1 when the user quit

}  // namespace vistrel
