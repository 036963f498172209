// The snapshot keys of a stopped movie, and the step between frames that takes them, shared by
// the players.
#include <cstring>

#include "image/snapshot.h"
#include "memory/memory.h"
#include "movie/planar.h"
#include "movie/playback.h"

namespace vistrel {

namespace {
constexpr uint16_t KEEP_MAX = 16;
}  // namespace

void Take_Snapshot(PlaybackLoop& loop, const char* movie, uint16_t frame, uint16_t keep_bytes) {
  uint8_t kept[KEEP_MAX];
  if (keep_bytes > KEEP_MAX) keep_bytes = KEEP_MAX;
  std::memcpy(kept, work_buffer, keep_bytes);
  // The four-plane display shows the writers an ordinary mode 13h screen while they work (its
  // picture laid out in the work buffer); any other display is left as it is.
  Leave_Planar(work_buffer);
  static const char* const extensions[] = {".TGA", ".GIF", ".PCX"};
  const uint8_t kind = loop.snap_kind < 3 ? loop.snap_kind : 0;
  char name[SNAP_NAME_SIZE];
  MakeSnapName(movie, frame, extensions[kind], name);
  // Nothing is shown either way: an existing name or a folder that takes no files writes
  // nothing, and the movie stays stopped.
  switch (kind) {
    case 1:
      SnapGIF(name, work_buffer, SNAP_BUFFER_SIZE);
      break;
    case 2:
      SnapPCX(name, work_buffer, SNAP_BUFFER_SIZE);
      break;
    default:
      SnapTGA(name, work_buffer, SNAP_BUFFER_SIZE);
      break;
  }
  Reenter_Planar();
  std::memcpy(work_buffer, kept, keep_bytes);
  loop.snap_kind = 0;
}

bool Between_Frames(PlaybackLoop& loop, bool keys_after_command, const char* movie, uint16_t frame,
                    uint16_t keep_bytes) {
  switch (Poll_Controls(loop, keys_after_command)) {
    case POLL_SPEED:
      return true;
    case POLL_SNAPSHOT:
      Take_Snapshot(loop, movie, frame, keep_bytes);
      return false;
    default:
      return false;
  }
}

}  // namespace vistrel
