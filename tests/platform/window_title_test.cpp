#include "adapter_fixture.h"

namespace vistrel::adapter_test {
namespace {

using Titles = std::vector<std::string>;

// The title follows the item that takes the screen, not the one merely opened: a show opens
// the next file while the last picture still owes its pause and fade-out.
TEST_F(AdapterTest, TitleNamesTheItemFromItsModeSetOrFirstDrawing) {
  Attach({}, true);
  adapter->item_opened("C:\\SHOW\\INTRO.FLI");
  NextField();
  EXPECT_EQ(screen_log.titles, Titles{}) << "opened is not yet shown";
  int10(0x0013);
  EXPECT_EQ(screen_log.titles, Titles{"INTRO.FLI"});
  video()[10] = 3;
  NextField();
  EXPECT_EQ(screen_log.titles, Titles{"INTRO.FLI"}) << "one title per item";

  // The next item is loaded while this picture fades out: palette changes keep the title.
  adapter->item_opened("slides/b.gif");
  out(0x3C8, 3);
  for (int i = 0; i < 3; ++i) out(0x3C9, 20);
  NextField();
  EXPECT_EQ(screen_log.titles, Titles{"INTRO.FLI"});
  // Kept on the screen, the next item sets no mode: its first drawing brings its name.
  video()[20] = 4;
  NextField();
  EXPECT_EQ(screen_log.titles, (Titles{"INTRO.FLI", "b.gif"}));

  // A mode set with no item opened since changes nothing.
  int10(0x0013);
  NextField();
  EXPECT_EQ(screen_log.titles, (Titles{"INTRO.FLI", "b.gif"}));
}

// A drawing the screen does not show yet leaves the title with the picture still shown: the
// next item drawn on memory past the visible screen, or under a black palette for its fade-in.
TEST_F(AdapterTest, TitleWaitsForTheFirstPictureOfTheNewItemOnTheScreen) {
  Attach({}, true);
  adapter->item_opened("FIRST.GIF");
  int10(0x0013);
  video()[10] = 3;
  NextField();
  ASSERT_EQ(screen_log.titles, Titles{"FIRST.GIF"});
  const size_t pictures = screen_log.shown.size();

  adapter->item_opened("SECOND.FLI");
  video()[64100] = 5;  // past the 64,000 bytes mode 13h shows
  NextField();
  NextField();
  EXPECT_EQ(screen_log.shown.size(), pictures) << "nothing new on the screen";
  EXPECT_EQ(screen_log.titles, Titles{"FIRST.GIF"});

  // Its fade-in: the palette goes black (still the first item's picture, darkened), then it
  // draws (nothing changes: all black), then its first step of light shows its own picture.
  out(0x3C8, 0);
  for (int i = 0; i < 256 * 3; ++i) out(0x3C9, 0);
  NextField();
  video()[20] = 4;
  NextField();
  EXPECT_EQ(screen_log.titles, Titles{"FIRST.GIF"});
  out(0x3C8, 4);
  for (int i = 0; i < 3; ++i) out(0x3C9, 10);
  NextField();
  EXPECT_EQ(screen_log.titles, (Titles{"FIRST.GIF", "SECOND.FLI"}));
}

}  // namespace
}  // namespace vistrel::adapter_test
