// The window's title names the item on the screen: a picture held without a fade-in keeps its
// own name while the next item is loaded behind it. Run in a real window on a virtual display.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"
#include "support/small_files.h"
#include "support/test_machine.h"

namespace vistrel::test {
namespace {

TEST(WindowTitle, ChangesWhenTheNextItemIsShownNotWhenItIsLoaded) {
  for (const char* program : {"xvfb-run", "xdotool"}) {
    if (RunProgram("/bin/sh", {"-c", std::string("command -v ") + program}).status != 0)
      GTEST_SKIP() << program << " not found (packages xvfb and xdotool)";
  }
  TempDir dir;
  dir.write("FIRST.TGA", SmallPicture());
  dir.write("SECOND.TGA", SmallPicture());
  dir.write("SHOW.TXT", std::string("FIRST.TGA P4\nSECOND.TGA I1 P1\n"));
  // The title a second after the window showed the first picture, while the second is loaded
  // behind it; then the second's title, which must come in time.
  const std::string window = "xdotool search --sync --name '^Vistrel - '";
  const std::string command = "exec xvfb-run -a sh -c \"'" VISTREL_BINARY
                              "' SHOW.TXT & pid=\\$!; " +
                              window + " >/dev/null; sleep 1; " + window +
                              " getwindowname %@; timeout 20 xdotool search --sync --name "
                              "'SECOND' getwindowname %@; wait \\$pid\"";
  ProgramResult r = RunProgram("/bin/sh", {"-c", command}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Vistrel - FIRST.TGA\nVistrel - SECOND.TGA\n");
}

}  // namespace
}  // namespace vistrel::test
