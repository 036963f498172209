#pragma once
// What the inspector found in one file: what it is, how it plays, and what stops it playing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vistrel::inspect {

struct Problem {
  int code = 0;         // the program's error code, its exit status
  std::string message;  // the program's own message for it, as it prints it
  uint32_t frame = 0;   // the movie frame being read (frames + 1: the ring frame); 0: none
};

struct ScriptLine {
  enum Kind { Item, Loop, Link } kind = Item;
  std::string text;   // the line as the script runner reads it (upper case, no comment)
  std::string found;  // the file an item or a LINK names; empty when not found
};

struct FileReport {
  std::string path;
  std::string kind;  // FLI, FLC, VSL direct, VSL four-plane, GIF, PCX, TGA, script
  uint16_t width = 0, height = 0;
  uint32_t frames = 0;  // in one pass (a movie's header, or the frames a VSL file holds)
  bool ring_frame = false;
  double delay_ms = 0;                     // per frame at speed 1 (a VSL movie: on average)
  double running_ms = 0;                   // one pass at speed 1
  std::map<std::string, uint32_t> chunks;  // chunk or frame kind: how often it appears
  uint32_t palette_frames = 0;             // frames that change the palette
  std::string mode;                        // the video mode it is shown in
  std::string memory;                      // where its bytes are held or read from
  std::vector<ScriptLine> script;
  std::vector<Problem> problems;
  // 0 when it can be played; otherwise the status the program would end with.
  int status() const { return problems.empty() ? 0 : problems.front().code; }
};

}  // namespace vistrel::inspect
