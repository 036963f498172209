#pragma once
// The parts every flavour's host holds, filled in by the flavour (desktop/, web/): its clock,
// console, screen, frame capture and export, and the one fan-out the display's pictures go
// through. The host finishes the export when the run is over.
#include <cstdint>
#include <memory>

#include "host/exit_status.h"
#include "host/export/export.h"
#include "host/frame_capture.h"
#include "host/host.h"
#include "host/picture_fan_out.h"
#include "host/screen.h"

namespace vistrel::host {

class AssembledHost : public Host {
 public:
  // The export could not be written: the run's exit status (69, EX_UNAVAILABLE, as for a
  // display that cannot be opened).
  static constexpr int kExportFailedStatus = kExitUnavailable;
  // A signal stopped the export's encoding: the status of a break.
  static constexpr int kBreakStatus = 1;

  AssembledHost() = default;
  AssembledHost(const AssembledHost&) = delete;
  AssembledHost& operator=(const AssembledHost&) = delete;

  Clock& clock() override { return *clock_; }
  Console& console() override { return *console_; }
  PictureOutput& pictures() override { return *pictures_; }
  void run_cut_short(uint64_t end_ns) override;

  // The run ended at `end_ns` with `status`; `complete`: the show ended by itself, and the
  // export plays again and again. Returns the status the process ends with: the export's own
  // write failing outweighs how the program ended, since the file asked for does not exist.
  int finish(int status, uint64_t end_ns, bool complete);

 protected:
  // Called by the flavour once its parts are made: the fan-out takes what there is.
  void connect();
  // Puts back what the flavour took over (the terminal) when the run is cut short.
  virtual void restore() {}

  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Console> console_;
  std::unique_ptr<Export> export_;
  std::unique_ptr<FrameCapture> frames_;
  std::unique_ptr<Screen> screen_;

 private:
  std::unique_ptr<PictureFanOut> pictures_;
};

}  // namespace vistrel::host
