#pragma once
// --export=FILE: everything the run shows, with its timing, as one file to share. Every format
// is fed the same way, from the retrace that shows each changed picture, so that the players
// know nothing of what is being written.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/options.h"
#include "host/picture.h"

namespace vistrel::host {

// A write failed while the run was going on (a full disk): the run ends with its own status
// and no partial file is left behind.
class ExportFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Export {
 public:
  virtual ~Export() = default;
  // A picture shown from `time_ns` (emulated) on, different from the one before it.
  virtual void add(const Picture& picture, uint64_t time_ns) = 0;
  // Text mode from `time_ns` on: the last picture is gone from the screen.
  virtual void blank(uint64_t time_ns) = 0;
  // Completes the file. `now_ns` is the end of the run; `loop`: the show ended by itself and
  // the file plays again and again. Only the first call does anything. False when the file
  // could not be written (it is then removed, and a line on standard error says why).
  virtual bool finish(uint64_t now_ns, bool loop) = 0;
  // The pictures before the first that is not all black (a mode set's screen, before the show
  // draws) are kept too: by default they are left out, and the file starts with the first
  // picture that shows something (a poster frame, a loop with no black flash).
  virtual void keep_leading_black() {}
  // finish() was false because a signal stopped the encoding (no file was left, either).
  virtual bool interrupted() const { return false; }
};

// The file name endings the export knows, as the help and the errors list them.
std::string ExportFormats();
// True when `path` ends in one of them (any case).
bool IsExportFormat(std::string_view path);
// The endings of the video formats, and whether `path` ends in one of them (any case).
std::string VideoExportFormats();
bool IsVideoExport(std::string_view path);
// The ending of the one lossless video browsers show exactly, and whether `path` ends in it.
std::string LosslessVideoFormats();
bool IsLosslessVideoExport(std::string_view path);
// The writer for options.export_file. It is created at once, so that a file that cannot be
// written is refused before the run: throws DisplayUnavailable then.
std::unique_ptr<Export> MakeExport(const Options& options);

}  // namespace vistrel::host
