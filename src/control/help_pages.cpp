// The four help pages shown when the program is started without a file name.
#include "control/help_pages.h"

#include "platform/runtime.h"
#include "version.h"

namespace vistrel {

// Pages 1 to 3 end at the prompt without a line end, so that a waiting cursor stands behind it.
const char* const help_pages[HELP_PAGE_COUNT] = {
    "Vistrel " VISTREL_VERSION
    "\n"
    "\n"
    "Usage: [Path]VISTREL [Path]FILENAME.ext [Hn In Pn On K Ln Rn Xn Yn Sn]\n"
    "       .ext may be one of the following: .FLC .VSL .FLI .TGA .GIF .PCX .TXT\n"
    "       Wildcards can be used.  TGA, GIF and PCX files must be 8 bit (256\n"
    "       color) images.\n"
    "\n"
    "Hn   HEADER holds the first frame of a movie on the screen for 'n' seconds. An\n"
    "     'H' without 'n' will hold until you press a Vistrel Control Key. This\n"
    "     option has no affect on images.\n"
    "In   IN provides a smooth fade in from black over 'n' seconds. Default 'n' is\n"
    "     1 second.\n"
    "Pn   PAUSE holds an image or the last frame of a movie on the screen for 'n'\n"
    "     seconds. A 'P' without 'n' will hold until you press a Vistrel Control\n"
    "     Key. An image without this option will hold for 5 seconds.\n"
    "On   OUT provides a smooth fade out to black over 'n' seconds. Default 'n' is\n"
    "     1 second.\n"
    "K    KEEP keeps an image or the last frame of a movie on the screen without a\n"
    "     wipe to black before the next movie or image. If this is the last image\n"
    "     or movie before the program terminates, the screen will remain for use by\n"
    "     the next program. The DOS command \"MODE CO80\" will reset your VGA screen\n"
    "     if necessary.\n"
    "\n"
    "(PRESS ANY KEY TO CONTINUE)",
    "Ln   LOOP replays an image or movie 'n' times. The default 'n' of 0 will cause\n"
    "     an infinite loop until you press a Vistrel Control Key.\n"
    "Rn   REPEAT is the same as LOOP except Fadein, Header, Pause, and Fadeout are\n"
    "     only done once.\n"
    "Xn   Request specific X resolution.\n"
    "Yn   Request specific Y resolution.\n"
    "Sn   SPEED changes the rate at which a movie is played. Normal is 1, half-\n"
    "     speed is .5, double speed is 2. However, Vistrel will not skip frames\n"
    "     so your actual speed will depend on your hardware.\n"
    "\n"
    "\n"
    "VISTREL CONTROL KEYS are the following:\n"
    "\n"
    "Enter, Space Bar or Right Arrow    Starts playing the movie immediately if\n"
    "     holding on the first frame. Otherwise, skips to the next movie or image.\n"
    "Back Space or Left Arrow    Skips back to the start of the previous\n"
    "     movie or image.\n"
    "Esc  Quits Vistrel.\n"
    "\n"
    "If you have a Microsoft(TM) compatible mouse, the right mouse button can be\n"
    "substituted for the Enter key and the left mouse button for the Back Space\n"
    "key.\n"
    "\n"
    "(PRESS ANY KEY TO CONTINUE)",
    "While playing a movie use the following keys to modify the playback:\n"
    "\n"
    "+    Speeds up the playback.\n"
    "-    Slows down the playback.\n"
    "0    Resets the playback speed to default.\n"
    "S    Stops the movie and displays the current frame. Pressing Enter or Space\n"
    "     Bar restarts a stopped movie.\n"
    "A    Advances a stopped movie by one frame.\n"
    "G    Saves the current frame of a stopped movie as an 8-bit GIF file.\n"
    "P    Saves the current frame of a stopped movie as an 8-bit PCX file.\n"
    "T    Saves the current frame of a stopped movie as an 8-bit TGA file.\n"
    "\n"
    "The name of an image file saved via the 'G', 'P' or 'T' keys will be the name\n"
    "of the current movie with the frame number appended, cut to leave 8 characters\n"
    "in all: frame 41 of AIRPLANE.FLI is saved as AIRPLA41.GIF.\n"
    "\n"
    "\n"
    "Command files (.TXT) are ASCII files that act as scripts. A script is a list\n"
    "of file names (each on a separate line) and associated parameters. Two special\n"
    "command lines are supported:\n"
    "\n"
    "LOOP n  Repeats all previous lines in the script 'n' times.\n"
    "LINK f  Exits the current script file and starts executing script 'f'.\n"
    "(PRESS ANY KEY TO CONTINUE)",
    ("If you have enough memory, Vistrel will load your movie into RAM for faster\n"
     "playback. Otherwise, it will play from disk.\n"),
};

// Shows the pages in table order, with a wait between one page and the next but none after the
// last, and returns to its caller instead of ending the program. Fatal_Error calls it for code 0
// once the display is restored, and only afterwards frees XMS and throws ProgramExit, so the wait
// for a key happens while that memory is still held.
void Show_Help_Pages() {
  // This first clear does not depend on the kind of output, unlike the one between pages, which is
  // made only on a terminal after a key.
  platform::ConsoleClear();
  // The table is declared with HELP_PAGE_COUNT entries, so the count and the texts must change
  // together: too many texts do not compile, while too few leave null pointers at the end that
  // this loop would pass on to be written.
  for (int page = 0; page < HELP_PAGE_COUNT; ++page) {
    // Waiting before a page rather than after it keeps the last page free of a wait: with four
    // pages, page 0 is written at once and the waits come at page 1, 2 and 3, each behind the
    // prompt that ends the page before.
    if (page > 0) {
      // A page that waited for its key on the terminal gives way to the next; otherwise (output
      // to a pipe or a file, or no key to come) its prompt line ends and the next page follows.
      const bool waited = platform::ConsoleWaitKey();
      // Both conditions are needed: a key may have been waited for while the output is no
      // terminal, and then the pages must follow one another as plain text.
      if (waited && platform::ConsoleIsTerminal()) {
        // Clearing takes the old prompt away with its page, so no line end is needed here.
        platform::ConsoleClear();
      } else {
        // Without this line end the second page would start right behind the prompt, as in "(PRESS
        // ANY KEY TO CONTINUE)Ln   LOOP".
        platform::ConsoleWrite("\n");
      }
    }
    // The last text brings its own line end and nothing here clears it, so it stays readable after
    // the return.
    platform::ConsoleWrite(help_pages[page]);
  }
}

}  // namespace vistrel
