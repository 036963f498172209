// The queue between the run and the encoding thread: pictures in the order given, a reader
// that drains what is left once it is closed, and a writer waiting for room set free when the
// reader stops.
#include "host/encoders/picture_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vistrel::host {
namespace {

TimedPicture Numbered(uint64_t n) {
  TimedPicture item;
  item.picture = Picture{10, 10, std::vector<uint8_t>(300, uint8_t(n))};
  item.start_ms = n;
  item.end_ms = n + 1;
  return item;
}

TEST(PictureQueue, TheReaderGetsEveryPictureInOrderThroughASmallBound) {
  PictureQueue queue(700);  // two pictures at a time
  std::thread writer([&] {
    for (uint64_t n = 0; n < 50; ++n) EXPECT_TRUE(queue.push(Numbered(n)));
    queue.close();
  });
  uint64_t next = 0;
  while (std::optional<TimedPicture> item = queue.pop()) {
    EXPECT_EQ(item->start_ms, next);
    EXPECT_EQ(item->picture.rgb.front(), uint8_t(next));
    ++next;
  }
  writer.join();
  EXPECT_EQ(next, 50u);
}

TEST(PictureQueue, APictureLargerThanTheBoundStillGoesThrough) {
  PictureQueue queue(10);
  EXPECT_TRUE(queue.push(Numbered(1)));
  queue.close();
  EXPECT_TRUE(queue.pop().has_value());
  EXPECT_FALSE(queue.pop().has_value());
}

TEST(PictureQueue, StoppingSetsFreeAWriterWaitingForRoom) {
  PictureQueue queue(300);
  std::vector<bool> pushed;
  std::thread writer([&] {
    // The second waits for a reader that never comes, until the stop.
    for (uint64_t n = 0; n < 2; ++n) pushed.push_back(queue.push(Numbered(n)));
  });
  queue.stop();
  writer.join();
  ASSERT_EQ(pushed.size(), 2u);
  EXPECT_FALSE(pushed[1]);
  EXPECT_FALSE(queue.pop().has_value());
}

}  // namespace
}  // namespace vistrel::host
