/*
 * Keeps the expected help text apart from the program's own copy, so a test that compares the two
 * fails when either one changes. The text sits in raw string constants, where each line break and
 * blank is part of the expected output. HelpPage picks one page by number and puts the title in
 * front of page 1. HelpPagesInARow builds on it and gives the whole text that the test for exit
 * code 0 expects on the console.
 */
#pragma once
// The help pages as the user must see them, line by line. Page 1's first line is the title.
#include <string>

#include "version.h"

namespace vistrel::test {

// The left operand is made a std::string first, because two character pointers cannot be added.
// The version comes from version.h, so a new version number needs no edit here.
inline const std::string kHelpTitle = std::string("Vistrel ") + VISTREL_VERSION;

// Page 1 after its title line; pages 1 to 3 stop at the prompt, without a line end.
inline const std::string kHelpPage1Rest = R"(
Usage: [Path]VISTREL [Path]FILENAME.ext [Hn In Pn On K Ln Rn Xn Yn Sn]
       .ext may be one of the following: .FLC .VSL .FLI .TGA .GIF .PCX .TXT
       Wildcards can be used.  TGA, GIF and PCX files must be 8 bit (256
       color) images.

Hn   HEADER holds the first frame of a movie on the screen for 'n' seconds. An
     'H' without 'n' will hold until you press a Vistrel Control Key. This
     option has no affect on images.
In   IN provides a smooth fade in from black over 'n' seconds. Default 'n' is
     1 second.
Pn   PAUSE holds an image or the last frame of a movie on the screen for 'n'
     seconds. A 'P' without 'n' will hold until you press a Vistrel Control
     Key. An image without this option will hold for 5 seconds.
On   OUT provides a smooth fade out to black over 'n' seconds. Default 'n' is
     1 second.
K    KEEP keeps an image or the last frame of a movie on the screen without a
     wipe to black before the next movie or image. If this is the last image
     or movie before the program terminates, the screen will remain for use by
     the next program. The DOS command "MODE CO80" will reset your VGA screen
     if necessary.

(PRESS ANY KEY TO CONTINUE))";

// Page 2.
inline const std::string kHelpPage2 =
    R"(Ln   LOOP replays an image or movie 'n' times. The default 'n' of 0 will cause
     an infinite loop until you press a Vistrel Control Key.
Rn   REPEAT is the same as LOOP except Fadein, Header, Pause, and Fadeout are
     only done once.
Xn   Request specific X resolution.
Yn   Request specific Y resolution.
Sn   SPEED changes the rate at which a movie is played. Normal is 1, half-
     speed is .5, double speed is 2. However, Vistrel will not skip frames
     so your actual speed will depend on your hardware.


VISTREL CONTROL KEYS are the following:

Enter, Space Bar or Right Arrow    Starts playing the movie immediately if
     holding on the first frame. Otherwise, skips to the next movie or image.
Back Space or Left Arrow    Skips back to the start of the previous
     movie or image.
Esc  Quits Vistrel.

If you have a Microsoft(TM) compatible mouse, the right mouse button can be
substituted for the Enter key and the left mouse button for the Back Space
key.

(PRESS ANY KEY TO CONTINUE))";

// Page 3.
inline const std::string kHelpPage3 =
    R"(While playing a movie use the following keys to modify the playback:

+    Speeds up the playback.
-    Slows down the playback.
0    Resets the playback speed to default.
S    Stops the movie and displays the current frame. Pressing Enter or Space
     Bar restarts a stopped movie.
A    Advances a stopped movie by one frame.
G    Saves the current frame of a stopped movie as an 8-bit GIF file.
P    Saves the current frame of a stopped movie as an 8-bit PCX file.
T    Saves the current frame of a stopped movie as an 8-bit TGA file.

The name of an image file saved via the 'G', 'P' or 'T' keys will be the name
of the current movie with the frame number appended, cut to leave 8 characters
in all: frame 41 of AIRPLANE.FLI is saved as AIRPLA41.GIF.


Command files (.TXT) are ASCII files that act as scripts. A script is a list
of file names (each on a separate line) and associated parameters. Two special
command lines are supported:

LOOP n  Repeats all previous lines in the script 'n' times.
LINK f  Exits the current script file and starts executing script 'f'.
(PRESS ANY KEY TO CONTINUE))";

// Page 4.
inline const std::string kHelpPage4 =
    R"(If you have enough memory, Vistrel will load your movie into RAM for faster
playback. Otherwise, it will play from disk.
)";

// Pages count from 1 here, while the program's help_pages array, as the tests index it, counts
// from 0: HelpPage(1) stands against help_pages[0].
inline std::string HelpPage(int page) {
  switch (page) {
    case 1:
      // The raw string of kHelpPage1Rest starts with a line end of its own. The one added here
      // ends the title, and the second makes the blank line above "Usage:".
      return kHelpTitle + "\n" + kHelpPage1Rest;
    case 2:
      return kHelpPage2;
    case 3:
      return kHelpPage3;
    // Page 4 and also any number outside 1 to 3 end up here, so a wrong page number gives the last
    // page and no error.
    default:
      return kHelpPage4;
  }
}

// The four pages when they do not wait (output to a pipe or a file): each prompt line ends.
inline std::string HelpPagesInARow() {
  // Page 4 gets no line end added, because its raw string closes on a line of its own and so
  // already ends with one. Another would add an empty line and break the exact comparison.
  return HelpPage(1) + "\n" + HelpPage(2) + "\n" + HelpPage(3) + "\n" + HelpPage(4);
}

}  // namespace vistrel::test
