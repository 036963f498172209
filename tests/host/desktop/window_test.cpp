// The real window on a virtual X display (Xvfb): it opens only for pictures, its title names the
// item, it can be resized and switched to full screen, and what it shows is the picture scaled
// to a 4:3 area with crisp pixels and black bars.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/screen_layout.h"
#include "lib/gif_writer.h"
#include "support/job_on_terminal.h"
#include "support/run_program.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;

// A virtual X display of its own, 1280x1024 (or `screen`) in true colour, with a window manager
// as on a desktop (full screen is asked of it), both gone with the object.
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1280x1024x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    server_ = Start(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"},
        fds[0]);
    close(fds[1]);
    // The display number, once the server is ready, ended by a newline that may come in a
    // write of its own. The pipe stays open while the server runs: a server that finds its
    // reader gone dies of SIGPIPE.
    display_fd_ = fds[0];
    std::string number;
    char c = 0;
    while (number.size() < 16 && read(display_fd_, &c, 1) == 1 && c != '\n') number += c;
    if (number.empty()) return;
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    // In a sanitizer build the program's own memory is checked by every headless test; here
    // the desktop libraries SDL loads for a real window (D-Bus, X11) keep allocations to the
    // end that the leak checker would blame on the run.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // On a busy machine (every test starting at once, sanitizer builds) the manager may take
    // its time, or give up on a display still settling: it is started again if it ended.
    manager_ = Start({"openbox"}, -1);
    for (int i = 0; i < 900 && !manager_ready(); ++i) {
      if (waitpid(manager_, nullptr, WNOHANG) == manager_) manager_ = Start({"openbox"}, -1);
      std::this_thread::sleep_for(100ms);
    }
  }
  ~Xvfb() {
    for (pid_t pid : {manager_, server_}) {
      if (pid <= 0) continue;
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    if (display_fd_ >= 0) close(display_fd_);
  }
  const std::string& display() const { return display_; }
  bool manager_ready() const {
    return test::RunProgram("/bin/sh", {"-c", "xprop -root _NET_SUPPORTING_WM_CHECK"})
               .out.find("window id") != std::string::npos;
  }

 private:
  static pid_t Start(std::vector<std::string> args, int close_fd) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (close_fd >= 0) close(close_fd);
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  pid_t server_ = -1, manager_ = -1;
  std::string display_;
  int display_fd_ = -1;
};

// A shell command against the display; its standard output.
test::ProgramResult OnDisplay(const Xvfb& x, const std::string& command) {
  return test::RunProgram("/bin/sh", {"-c", "export DISPLAY=" + x.display() + "; " + command});
}

// An RGB24 screenshot of one window (or the root) as ImageMagick's `import` takes it.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

Shot Screenshot(const Xvfb& x, const std::string& window, const std::string& file) {
  Shot s;
  if (OnDisplay(x, "import -window " + window + " -depth 8 ppm:" + file).status != 0) return s;
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> s.w >> s.h >> maxval;
  in.get();
  if (magic != "P6" || maxval != 255) return Shot{};
  s.rgb.resize(size_t(s.w) * s.h * 3);
  in.read(reinterpret_cast<char*>(s.rgb.data()), std::streamsize(s.rgb.size()));
  return s;
}

// The test picture: 320x200 of 16 colours in blocks of 5 pixels, with a one-pixel grid of
// another colour every 40, so that blur, a wrong aspect or an offset all show.
constexpr int W = 320, H = 200;
uint8_t PixelAt(int x, int y) {
  if (x % 40 == 0 || y % 40 == 0) return 15;
  return uint8_t(((x / 5) + (y / 5) * 3) % 15);
}
std::vector<uint8_t> Palette() {
  std::vector<uint8_t> p(16 * 3);
  for (int i = 0; i < 16; ++i) {
    p[i * 3] = uint8_t((i * 37) & 0xFC);
    p[i * 3 + 1] = uint8_t((i * 91 + 40) & 0xFC);
    p[i * 3 + 2] = uint8_t((255 - i * 16) & 0xFC);
  }
  return p;
}
// An 8-bit palette value as the DAC holds it (6 bits) and the screen shows it again.
uint8_t Shown(uint8_t v) {
  const uint8_t dac = v >> 2;
  return uint8_t((dac << 2) | (dac >> 4));
}

// Compares a window's content with the picture scaled into the 4:3 place FitPicture gives it:
// every pixel must show the source pixel it covers or, on the edge between two source pixels,
// its neighbour (the renderer may round such an edge the other way); bars must be black.
// Returns the share of pixels that matched exactly, or -1 at the first that cannot be right.
double MatchScaled(const Shot& s, std::string& why) {
  const std::vector<uint8_t> pal = Palette();
  const host::Rect r = host::FitPicture(W, H, s.w, s.h);
  size_t exact = 0;
  for (int y = 0; y < s.h; ++y) {
    for (int x = 0; x < s.w; ++x) {
      const uint8_t* got = s.at(x, y);
      auto is = [&](int sx, int sy) {
        if (sx < 0 || sy < 0 || sx >= W || sy >= H) return false;
        const uint8_t* c = &pal[PixelAt(sx, sy) * 3];
        return got[0] == Shown(c[0]) && got[1] == Shown(c[1]) && got[2] == Shown(c[2]);
      };
      // Each channel within those of the 2x2 source pixels from (bx, by).
      auto blend = [&](int bx, int by) {
        if (bx < 0 || by < 0 || bx + 1 >= W || by + 1 >= H) return false;
        for (int ch = 0; ch < 3; ++ch) {
          int lo = 255, hi = 0;
          for (int k = 0; k < 4; ++k) {
            const int v = Shown(pal[PixelAt(bx + k % 2, by + k / 2) * 3 + ch]);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
          }
          if (got[ch] + 2 < lo || got[ch] > hi + 2) return false;
        }
        return true;
      };
      if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) {
        if (got[0] || got[1] || got[2]) {
          why = "bar not black at " + std::to_string(x) + "," + std::to_string(y);
          return -1;
        }
        ++exact;
        continue;
      }
      const int sx = int(int64_t(x - r.x) * W / r.w), sy = int(int64_t(y - r.y) * H / r.h);
      if (is(sx, sy)) {
        ++exact;
        continue;
      }
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = is(sx + dx, sy + dy);
      // Where two rows or columns meet, the pixel may blend the source pixels on either side.
      for (int by = sy - 1; by <= sy && !near; ++by)
        for (int bx = sx - 1; bx <= sx && !near; ++bx) near = blend(bx, by);
      if (!near) {
        why = "pixel " + std::to_string(x) + "," + std::to_string(y) + " is not source pixel " +
              std::to_string(sx) + "," + std::to_string(sy) + " nor a neighbour or a blend";
        return -1;
      }
    }
  }
  return double(exact) / (double(s.w) * s.h);
}

// Retries a screenshot until it matches or a few seconds passed (the window redraws when the
// program next polls, after the resize reached it).
void ExpectShowsThePictureScaled(const Xvfb& x, const std::string& window, const std::string& file,
                                 int want_w, int want_h) {
  std::string why;
  Shot s;
  double share = -1;
  for (int tries = 0; tries < 50; ++tries) {
    s = Screenshot(x, window, file);
    why.clear();
    if (s.w == want_w && s.h == want_h) {
      share = MatchScaled(s, why);
      // Blending is allowed only where two rows or columns meet: a blurred picture has few
      // pixels left as they are.
      if (share > 0.9) return;
    } else {
      why = "window is " + std::to_string(s.w) + "x" + std::to_string(s.h);
    }
    std::this_thread::sleep_for(200ms);
  }
  ADD_FAILURE() << "the window does not show the picture scaled to " << want_w << "x" << want_h
                << ": " << why << " (exact share " << share << ")";
}

// The test picture as a GIF file.
std::vector<uint8_t> TestGif() {
  tools::GifPicture gif;
  gif.width = W;
  gif.height = H;
  gif.global_palette = Palette();
  tools::GifFrame frame;
  frame.width = W;
  frame.height = H;
  for (int y = 0; y < H; ++y)
    for (int xx = 0; xx < W; ++xx) frame.pixels.push_back(PixelAt(xx, y));
  gif.frames.push_back(frame);
  return tools::WriteGif(gif);
}

// A one-colour 640x480 GIF (square pixels).
std::vector<uint8_t> PlainGif() {
  tools::GifPicture gif;
  gif.width = 640;
  gif.height = 480;
  gif.global_palette = Palette();
  tools::GifFrame frame;
  frame.width = 640;
  frame.height = 480;
  frame.pixels.assign(size_t(640) * 480, 3);
  gif.frames.push_back(frame);
  return tools::WriteGif(gif);
}

// Rows alternately black and white, the whole width.
std::vector<uint8_t> StripesGif(int width, int height) {
  tools::GifPicture gif;
  gif.width = uint16_t(width);
  gif.height = uint16_t(height);
  gif.global_palette = {0, 0, 0, 252, 252, 252};
  tools::GifFrame frame;
  frame.width = uint16_t(width);
  frame.height = uint16_t(height);
  for (int y = 0; y < height; ++y) frame.pixels.insert(frame.pixels.end(), size_t(width), y % 2);
  gif.frames.push_back(frame);
  return tools::WriteGif(gif);
}

// The first window with this exact name, once it appears (within 60 s). A search is tried
// again rather than left waiting: xdotool gives up at once when a window it looks at goes away
// meanwhile, as windows do while a program starts.
std::string FindWindow(const Xvfb& x, const std::string& name) {
  const test::ProgramResult found = OnDisplay(
      x, "for i in $(seq 600); do w=$(xdotool search --onlyvisible --name '^" + name +
             "$' 2>/dev/null | head -n 1); [ -n \"$w\" ] && echo \"$w\" && break; sleep 0.1; "
             "done");
  return found.out.substr(0, found.out.find('\n'));
}

// The window's size as xdotool reports it ("Geometry: WxH").
std::string Geometry(const Xvfb& x, const std::string& window) {
  const std::string out = OnDisplay(x, "xdotool getwindowgeometry " + window).out;
  const size_t at = out.find("Geometry: ");
  return at == std::string::npos ? out : out.substr(at + 10, out.find('\n', at) - at - 10);
}

TEST(Window, ResizedAndFullScreenItShowsThePictureScaledWithItsTitle) {
  Xvfb x;
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (scripts/setup installs it)";
  ASSERT_TRUE(x.manager_ready()) << "openbox did not start (scripts/setup installs it)";

  test::TempDir dir;
  dir.write("PIC.GIF", TestGif());
  // Through a script, so the title must name the picture, not the script that opened it.
  dir.write("SHOW.TXT", "pic.gif X320 Y200 P\n");

  const pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    setenv("DISPLAY", x.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    execl(VISTREL_BINARY, VISTREL_BINARY, "--scale=2", "SHOW.TXT", nullptr);
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  struct Reap {
    pid_t pid;
    ~Reap() {
      if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    }
  } reap{pid};

  // The window appears under the item's name.
  const std::string window = FindWindow(x, "Vistrel - PIC.GIF");
  ASSERT_FALSE(window.empty()) << "no window named Vistrel - PIC.GIF";
  const std::string shot = dir.path("shot.ppm");

  // --scale=2: twice the 4:3 area of 320x200 with its tall pixels.
  ExpectShowsThePictureScaled(x, window, shot, 640, 480);

  // Wider than 4:3: bars left and right, the pixels still crisp.
  ASSERT_EQ(OnDisplay(x, "xdotool windowsize --sync " + window + " 1000 600").status, 0);
  ExpectShowsThePictureScaled(x, window, shot, 1000, 600);

  // F11: the whole screen, as the window's own key (the program never sees it).
  const std::string keys = "xdotool windowactivate --sync " + window + " key --clearmodifiers ";
  OnDisplay(x, keys + "F11");
  ExpectShowsThePictureScaled(x, window, shot, 1280, 1024);
  // Alt+Enter: back to the window as it was.
  OnDisplay(x, keys + "alt+Return");
  ExpectShowsThePictureScaled(x, window, shot, 1000, 600);

  // Esc in the window ends the show normally.
  OnDisplay(x, keys + "Escape");
  int status = -1;
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(100ms);
  }
  ASSERT_TRUE(ended) << "still running after Esc";
  reap.pid = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The window's size across items and on the desktop, and the terminal when the window is taken
// away: the program runs as a shell's foreground job on a terminal, in a window on the display.
class WindowJob : public ::testing::Test {
 protected:
  explicit WindowJob(const std::string& screen = "1280x1024x24") : x(screen) {}
  void SetUp() override {
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start (scripts/setup installs it)";
    ASSERT_TRUE(x.manager_ready()) << "openbox did not start (scripts/setup installs it)";
    dir.write("PIC.GIF", TestGif());
    dir.write("PLAIN.GIF", PlainGif());
  }
  // The program with `args`; or, `program_first` false, the command `args` that runs it.
  void Start(const std::vector<std::string>& args, bool program_first = true) {
    std::vector<std::string> argv;
    if (program_first) argv.push_back(VISTREL_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_TRUE(job.start(argv, dir.path(), /*foreground=*/true,
                          {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11",
                           "WAYLAND_DISPLAY=", "ASAN_OPTIONS=detect_leaks=0"}));
  }
  Xvfb x;
  test::TempDir dir;
  test::JobOnTerminal job;
};

// A size the user gave the window stays when the next item's screen differs.
TEST_F(WindowJob, TheUsersWindowSizeStaysForTheNextItem) {
  dir.write("SHOW.TXT", "pic.gif X320 Y200 P\nplain.gif P\n");
  Start({"--scale=1", "SHOW.TXT"});
  const std::string window = FindWindow(x, "Vistrel - PIC.GIF");
  ASSERT_FALSE(window.empty());
  ASSERT_EQ(OnDisplay(x, "xdotool windowsize --sync " + window + " 1000 600").status, 0);
  ExpectShowsThePictureScaled(x, window, dir.path("shot.ppm"), 1000, 600);
  ASSERT_TRUE(job.type(" "));
  ASSERT_FALSE(FindWindow(x, "Vistrel - PLAIN.GIF").empty());
  // Let the program settle on its size for the new screen before looking.
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(Geometry(x, window), "1000x600");
  ASSERT_TRUE(job.type("q"));
  EXPECT_EQ(job.wait(), 0);
}

// --scale=5 would make 320x200 1600x1200 on a 1280x1024 desktop: the largest that fits instead,
// said on standard error once.
TEST_F(WindowJob, AScaleLargerThanTheDesktopTakesTheLargestThatFits) {
  // Standard error goes to a file (the shell hands the job on to the program with exec), the
  // terminal stays the program's input and output.
  Start({"/bin/sh", "-c", "exec '" VISTREL_BINARY "' \"$@\" 2>stderr.txt", "sh", "--scale=5",
         "PIC.GIF", "X320", "Y200", "P"},
        /*program_first=*/false);
  const std::string window = FindWindow(x, "Vistrel - PIC.GIF");
  ASSERT_FALSE(window.empty());
  const host::Rect fits = host::WindowSize(W, H, 0, 1280, 1024);
  ExpectShowsThePictureScaled(x, window, dir.path("shot.ppm"), fits.w, fits.h);
  ASSERT_TRUE(job.type("q"));
  EXPECT_EQ(job.wait(), 0);
  const std::vector<uint8_t> err = dir.read("stderr.txt");
  EXPECT_EQ(std::string(err.begin(), err.end()),
            "vistrel: --scale=5 does not fit the screen (1280x1024): the window is " +
                std::to_string(host::FittingScale(W, H, 1280, 1024)) + " times the picture\n");
}

// The tall-pixel modes in a window whose height is no whole multiple of theirs (2.4 and 1.2
// window rows for each): every source row gets the same share of the window, each window row
// showing as much of a stripe as it covers, where a plain enlargement makes rows of 2 and 3 (or
// 1 and 2) pixels alternate in bands. The window is 640x480 with `scale`.
class EqualRows : public WindowJob {
 protected:
  void ExpectEqualRows(int w, int h, const std::string& scale) {
    dir.write("STRIPES.GIF", StripesGif(w, h));
    Start({scale, "STRIPES.GIF", "X" + std::to_string(w), "Y" + std::to_string(h), "P"});
    const std::string window = FindWindow(x, "Vistrel - STRIPES.GIF");
    ASSERT_FALSE(window.empty());
    const host::Rect r = host::FitPicture(w, h, 640, 480);
    // How much of window row y the white source rows cover, from the rows' exact places.
    auto white_share = [&](int y) {
      double white = 0;
      for (int row = 1; row < h; row += 2) {
        const double top = double(row) * r.h / h, bottom = double(row + 1) * r.h / h;
        white += std::max(0.0, std::min<double>(y + 1, bottom) - std::max<double>(y, top));
      }
      return white;
    };
    std::string why = "no screenshot";
    for (int tries = 0; tries < 50 && !why.empty(); ++tries) {
      if (tries > 0) std::this_thread::sleep_for(200ms);
      const Shot s = Screenshot(x, window, dir.path("shot.ppm"));
      if (s.w != 640 || s.h != 480) {
        why = "window is " + std::to_string(s.w) + "x" + std::to_string(s.h);
        continue;
      }
      why.clear();
      for (int y = 0; y < r.h && why.empty(); ++y) {
        const double got = s.at(r.x + r.w / 2, r.y + y)[0] / 255.0;
        // A smooth reduction samples rather than averages: up to a fifth off where rows are
        // reduced to 0.6; the alternating rows of a plain enlargement are 0.4 off.
        if (std::abs(got - white_share(y)) > 0.25)
          why = "window row " + std::to_string(y) + " is " + std::to_string(got) +
                " white, its share of the white rows is " + std::to_string(white_share(y));
      }
    }
    EXPECT_EQ(why, "");
    ASSERT_TRUE(job.type("q"));
    EXPECT_EQ(job.wait(), 0);
  }
};

TEST_F(EqualRows, At320x200) {
  ExpectEqualRows(320, 200, "--scale=2");
}

TEST_F(EqualRows, At640x400) {
  ExpectEqualRows(640, 400, "--scale=1");
}

// The window killed by the X server (xdotool windowkill: the X connection is cut) ends the
// program with the terminal put back.
TEST_F(WindowJob, AKilledWindowPutsTheTerminalBack) {
  Start({"--scale=1", "PIC.GIF", "X320", "Y200", "P"});
  const std::string window = FindWindow(x, "Vistrel - PIC.GIF");
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(job.raw());
  OnDisplay(x, "xdotool windowkill " + window);
  EXPECT_NE(job.wait(), -1) << "still running with its window gone";
  EXPECT_TRUE(job.cooked());
}

}  // namespace
}  // namespace vistrel

namespace vistrel {
namespace {

// A 1024x768 picture of four colours, one in each quarter.
std::vector<uint8_t> QuartersGif() {
  tools::GifPicture gif;
  gif.width = 1024;
  gif.height = 768;
  gif.global_palette = {252, 0, 0, 0, 252, 0, 0, 0, 252, 252, 252, 0};
  tools::GifFrame frame;
  frame.width = 1024;
  frame.height = 768;
  for (int y = 0; y < 768; ++y)
    for (int xx = 0; xx < 1024; ++xx) frame.pixels.push_back(uint8_t((xx >= 512) + 2 * (y >= 384)));
  gif.frames.push_back(frame);
  return tools::WriteGif(gif);
}

// On an 800x600 screen, a mode larger than the screen: the window is the largest 4:3 that fits,
// it and its title bar lie on the screen, and it shows the whole picture reduced.
class SmallScreen : public WindowJob {
 protected:
  SmallScreen() : WindowJob("800x600x24") {}
  void SetUp() override {
    WindowJob::SetUp();
    dir.write("BIG.GIF", QuartersGif());
  }

  // Waits (a few seconds at most) for the window to be `w` x `h` with its frame on the screen;
  // what it last saw otherwise.
  std::string ExpectOnTheScreen(const std::string& window, int w, int h) {
    std::string seen;
    for (int tries = 0; tries < 50; ++tries) {
      if (tries > 0) std::this_thread::sleep_for(200ms);
      // xwininfo's absolute place of the window's inside (xdotool counts the frame in twice).
      const std::string info = OnDisplay(x, "xwininfo -id " + window).out;
      int wx = 0, wy = 0, ww = 0, wh = 0;
      auto field = [&](const char* name, int& value) {
        const size_t at = info.find(name);
        return at != std::string::npos &&
               std::sscanf(info.c_str() + at + std::strlen(name), "%d", &value) == 1;
      };
      if (!field("Absolute upper-left X:", wx) || !field("Absolute upper-left Y:", wy) ||
          !field("Width:", ww) || !field("Height:", wh)) {
        seen = info;
        continue;
      }
      // Left, right, top and bottom of the frame the window manager puts around it.
      const std::string extents = OnDisplay(x, "xprop -id " + window + " _NET_FRAME_EXTENTS").out;
      int left = 0, right = 0, top = 0, bottom = 0;
      const size_t eq = extents.find("= ");
      if (eq == std::string::npos || std::sscanf(extents.c_str() + eq, "= %d, %d, %d, %d", &left,
                                                 &right, &top, &bottom) != 4) {
        seen = extents;
        continue;
      }
      seen = std::to_string(ww) + "x" + std::to_string(wh) + " at " + std::to_string(wx) + "," +
             std::to_string(wy) + " in a frame of " + std::to_string(left) + "," +
             std::to_string(right) + "," + std::to_string(top) + "," + std::to_string(bottom);
      if (ww == w && wh == h && wx - left >= 0 && wy - top >= 0 && wx + ww + right <= 800 &&
          wy + wh + bottom <= 600 && top > 0)
        return "";
    }
    return seen;
  }

  // The whole picture in the window: each quarter's middle shows that quarter's colour.
  std::string ExpectTheWholePicture(const std::string& window, int w, int h) {
    const uint8_t colours[4][3] = {{252, 0, 0}, {0, 252, 0}, {0, 0, 252}, {252, 252, 0}};
    std::string why = "no screenshot";
    for (int tries = 0; tries < 50 && !why.empty(); ++tries) {
      if (tries > 0) std::this_thread::sleep_for(200ms);
      const Shot s = Screenshot(x, window, dir.path("shot.ppm"));
      if (s.w != w || s.h != h) {
        why = "window is " + std::to_string(s.w) + "x" + std::to_string(s.h);
        continue;
      }
      why.clear();
      for (int q = 0; q < 4 && why.empty(); ++q) {
        const uint8_t* got = s.at(w / 4 + (q % 2) * w / 2, h / 4 + (q / 2) * h / 2);
        for (int ch = 0; ch < 3; ++ch) {
          if (got[ch] != Shown(colours[q][ch]))
            why = "quarter " + std::to_string(q) + " shows " + std::to_string(got[0]) + "," +
                  std::to_string(got[1]) + "," + std::to_string(got[2]);
        }
      }
    }
    return why;
  }
};

TEST_F(SmallScreen, AModeLargerThanTheScreenIsShownReducedInAWindowOnIt) {
  Start({"BIG.GIF", "X1024", "P"});
  const std::string window = FindWindow(x, "Vistrel - BIG.GIF");
  ASSERT_FALSE(window.empty());
  const host::Rect fits = host::WindowSize(1024, 768, 0, 800, 600);
  ASSERT_EQ(fits, (host::Rect{0, 0, 720, 540}));
  EXPECT_EQ(ExpectOnTheScreen(window, fits.w, fits.h), "");
  EXPECT_EQ(ExpectTheWholePicture(window, fits.w, fits.h), "");
  ASSERT_TRUE(job.type("q"));
  EXPECT_EQ(job.wait(), 0);
}

// A script from 640x480 to 1024x768: the window grows only as far as the screen allows, and
// moves where growing would take it past the screen's edge.
TEST_F(SmallScreen, AWindowThatGrowsForTheNextItemStaysOnTheScreen) {
  dir.write("SHOW.TXT", "plain.gif P\nbig.gif X1024 P\n");
  Start({"SHOW.TXT"});
  const std::string window = FindWindow(x, "Vistrel - PLAIN.GIF");
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(ExpectOnTheScreen(window, 640, 480), "");
  // Space in the window for the next item; again if it came before the program took keys
  // (the item's hold starts once the picture is on the screen).
  bool next = false;
  for (int tries = 0; tries < 10 && !next; ++tries) {
    OnDisplay(x, "xdotool windowactivate --sync " + window + " key --clearmodifiers space");
    next = OnDisplay(x,
                     "for i in $(seq 30); do xdotool search --name '^Vistrel - BIG.GIF$' && "
                     "break; sleep 0.1; done")
               .out.find(window) != std::string::npos;
  }
  ASSERT_TRUE(next) << "the window never showed BIG.GIF";
  EXPECT_EQ(ExpectOnTheScreen(window, 720, 540), "");
  EXPECT_EQ(ExpectTheWholePicture(window, 720, 540), "");
  ASSERT_TRUE(job.type("q"));
  EXPECT_EQ(job.wait(), 0);
}

}  // namespace
}  // namespace vistrel
