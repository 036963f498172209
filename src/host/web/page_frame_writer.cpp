// Frame capture in the page (log=1): no picture files, only the frames.log lines, appended to
// the page's log element as they come.
#include <emscripten.h>

#include "host/frame_writer.h"

namespace vistrel::host {

namespace {
EM_JS(void, vistrel_page_log, (const char* line), { Module.vistrelHost.log(UTF8ToString(line)); });
}  // namespace

FrameWriter::FrameWriter(std::string dir) : dir_(std::move(dir)) {}

FrameWriter::~FrameWriter() = default;

void FrameWriter::write(const Picture& picture, uint64_t time_ns) {
  ++count_;
  vistrel_page_log(LogLine(count_, time_ns, picture).c_str());
}

}  // namespace vistrel::host
