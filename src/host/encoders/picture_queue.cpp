/*
 * Passes pictures between threads under one mutex and one condition variable, on which a full
 * push() and an empty pop() both wait, so each change of state wakes all waiters.
 */
#include "host/encoders/picture_queue.h"

namespace vistrel::host {

bool PictureQueue::push(TimedPicture&& item) {
  std::unique_lock lock(mutex_);
  const size_t size = item.picture.rgb.size();
  // With 100 bytes allowed and one 60-byte picture queued, a 50-byte one waits until pop() takes
  // the first.
  changed_.wait(lock, [&] { return stopped_ || items_.empty() || bytes_ + size <= most_bytes_; });
  if (stopped_) return false;
  bytes_ += size;
  items_.push_back(std::move(item));
  changed_.notify_all();
  return true;
}

void PictureQueue::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

std::optional<TimedPicture> PictureQueue::pop() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopped_ || closed_ || !items_.empty(); });
  if (stopped_ || items_.empty()) return std::nullopt;
  std::optional<TimedPicture> item(std::move(items_.front()));
  items_.pop_front();
  bytes_ -= item->picture.rgb.size();
  changed_.notify_all();
  return item;
}

void PictureQueue::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  items_.clear();
  bytes_ = 0;
  changed_.notify_all();
}

}  // namespace vistrel::host
