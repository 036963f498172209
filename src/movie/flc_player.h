#pragma once
// The FLC player: movies of any size, centred or cropped, in the item's video mode.
namespace vistrel {

int PlayFLC(char* path, char* params);  // 0 to go on, 1 when the user quit

}  // namespace vistrel
