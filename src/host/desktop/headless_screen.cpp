// The null screen of a headless run: every picture is dropped, no events ever arrive.
#include "host/screen.h"

namespace vistrel::host {
namespace {

class HeadlessScreen : public Screen {
 public:
  void open(uint16_t, uint16_t) override {}
  void close() override {}
  void show(const Picture&) override {}
  void set_title(const std::string&) override {}
  void pump(InputSink&) override {}
};

}  // namespace

std::unique_ptr<Screen> MakeHeadlessScreen() {
  return std::make_unique<HeadlessScreen>();
}

}  // namespace vistrel::host
