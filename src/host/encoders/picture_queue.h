#pragma once
// The pictures on their way from the run to the thread that encodes them, in the order shown.
// Bounded by the bytes it holds, so that an encoder slower than the run does not fill the
// memory: the run then waits for room (on the emulated clock that costs it no time of its own).
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "host/picture.h"

namespace vistrel::host {

// A picture to encode, with the milliseconds of the file it is shown from and until.
struct TimedPicture {
  Picture picture;
  uint64_t start_ms = 0, end_ms = 0;
};

class PictureQueue {
 public:
  // At most `most_bytes` of pixels wait; a single picture larger than that is still taken.
  explicit PictureQueue(size_t most_bytes) : most_bytes_(most_bytes) {}

  // Waits for room; false (and the picture is dropped) when the reader has stopped.
  bool push(TimedPicture&& item);
  // No more pictures come: the reader takes what is left, then gets none.
  void close();
  // The next picture, waiting for one; none once the queue is closed and empty, or stopped.
  std::optional<TimedPicture> pop();
  // The reader takes no more (it failed, or the export is given up): a push waiting returns.
  void stop();

 private:
  const size_t most_bytes_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TimedPicture> items_;
  size_t bytes_ = 0;
  bool closed_ = false, stopped_ = false;
};

}  // namespace vistrel::host
