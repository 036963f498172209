#pragma once
// The page's host, assembled from the options the page passes: the page's clock (or the
// emulated one), standard output as the console (the page's panel), the canvas and the page's
// keys (none with --headless), the log's frame lines (--frames) and a GIF export (--export;
// the WebP and video encoders are libraries the page does not have).
#include <memory>

#include "host/assembled_host.h"
#include "host/host_input.h"
#include "host/hosted_machine.h"
#include "host/options.h"

namespace vistrel::host::web {

class PageHost : public AssembledHost, private HostInput {
 public:
  explicit PageHost(const Options& options);

  HostInput& input() override { return *this; }

 private:
  // The page's events arrive through the canvas's screen; a page has no terminal and catches
  // no signals.
  void poll(InputSink& sink) override;
  int take_interrupt() override { return 0; }
  bool keys_possible(bool window_counts) const override { return window_counts && screen_; }
};

class PageMachine : public HostedMachine {
 public:
  explicit PageMachine(const Options& options)
      : HostedMachine(options, std::make_unique<PageHost>(options)) {}
};

}  // namespace vistrel::host::web
