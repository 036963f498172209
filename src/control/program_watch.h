#pragma once
// A watcher of the program's reading: the inspector and the thumbnailer see what playing meets
// (each movie frame and chunk, each picture, each script line) without a second parser of the
// files. None is installed while the program plays; every call is then skipped.
#include <cstdint>

namespace vistrel {

enum class WatchedMovie { FLI, FLC, VSL };

class ProgramWatch {
 public:
  virtual ~ProgramWatch() = default;
  // A movie's header was accepted: its frames and the delay it gives each frame, in timer clocks
  // at the item's speed. `frames` and `delay_clocks` are 0 for a VSL movie, which has no header.
  virtual void movie(WatchedMovie kind, uint16_t width, uint16_t height, uint16_t frames,
                     uint32_t delay_clocks) = 0;
  // An FLC movie's frame `number` (1 for the first; frames + 1 for the ring frame) is being read
  // into memory before the movie plays.
  virtual void frame_loading(uint32_t number) = 0;
  // A movie frame is about to be drawn: its delay in timer clocks, and for a VSL frame its type.
  virtual void frame(uint32_t delay_clocks, uint16_t vsl_type) = 0;
  // A chunk of the frame being drawn (FLI and FLC).
  virtual void chunk(uint16_t type) = 0;
  // A movie frame was drawn whole.
  virtual void frame_drawn() = 0;
  // A movie reached the end of a pass.
  virtual void pass_end() = 0;
  // A picture was read (`width` x `height`), then drawn on the screen.
  virtual void picture_read(uint16_t width, uint16_t height) = 0;
  virtual void picture_drawn() = 0;
  // The command line's name, or one of its wildcard's matches, found the file `path`. True: the
  // file is only named, not played.
  virtual bool listed_item(const char* path) = 0;
  // A line of a script names an item: `path` is the file found, or when `found` is false the
  // name the program would report as not found. True: the item is only looked at, not played.
  virtual bool script_item(const char* text, const char* path, bool found) = 0;
  // A LOOP line; true: it is only looked at (the script is read once).
  virtual bool script_loop(const char* text) = 0;
  // A LINK line (`text`) naming `path`; true: the linked script is not read.
  virtual bool script_link(const char* text, const char* path) = 0;
};

// The watcher installed, or null.
extern ProgramWatch* program_watch;

}  // namespace vistrel
