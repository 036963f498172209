/*
 * Sends the page one log line for each picture; the count is raised before use, so the first
 * picture is number 1.
 */
#include "host/web/page_frame_log.h"

#include <emscripten.h>

#include "host/frame_log_line.h"

namespace vistrel::host::web {

namespace {
EM_JS(void, vistrel_page_log, (const char* line), { Module.vistrelHost.log(UTF8ToString(line)); });
}  // namespace

void PageFrameLog::write(const Picture& picture, uint64_t time_ns) {
  vistrel_page_log(FrameLogLine(++count_, time_ns, picture, crc_(picture)).c_str());
}

}  // namespace vistrel::host::web
