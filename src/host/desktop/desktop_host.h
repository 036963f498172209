#pragma once
// The desktop program's host, assembled from the options: the real clock (or the emulated one
// with --virtual-clock), standard output as the console, the terminal's keys and interrupt
// signals, the SDL window (none with --headless), PNG frames (--frames) and the export
// (--export, GIF by our own writer, WebP and video through the encoders' module).
#include "host/assembled_host.h"
#include "host/desktop/terminal.h"
#include "host/host_input.h"
#include "host/hosted_machine.h"
#include "host/options.h"

namespace vistrel::host {

// How the desktop's host meets the user beyond the options.
struct DesktopSetup {
  bool use_terminal = true;      // raw terminal input when standard input is a terminal
  bool capture_console = false;  // keep console text in memory instead of writing stdout
};

class DesktopHost : public AssembledHost, private HostInput {
 public:
  // Throws DisplayUnavailable when the export or the frames folder cannot be written.
  explicit DesktopHost(const Options& options, DesktopSetup setup = {});

  HostInput& input() override { return *this; }

 private:
  void poll(InputSink& sink) override;
  int take_interrupt() override;
  bool keys_possible(bool window_counts) const override;
  void restore() override;

  Terminal terminal_;
};

// An emulated PC on the desktop's host: what the desktop's entry and its commands run the
// program on, and so do the tests and benchmarks.
class DesktopMachine : public HostedMachine {
 public:
  explicit DesktopMachine(const Options& options, DesktopSetup setup = {})
      : HostedMachine(options, std::make_unique<DesktopHost>(options, setup)) {}
};

}  // namespace vistrel::host
