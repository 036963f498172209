#include "host/desktop/sdl_screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/desktop/pointer_idle.h"
#include "host/desktop/sdl_keys.h"
#include "host/display_unavailable.h"
#include "host/screen_layout.h"

namespace vistrel::host {
namespace {

class RecordingSink : public InputSink {
 public:
  void key(uint16_t code) override { keys.push_back(code); }
  void mouse_press(int button) override { presses.push_back(button); }
  void ctrl_break() override { ++breaks; }
  std::vector<uint16_t> keys;
  std::vector<int> presses;
  int breaks = 0;
};

// The SDL backend on SDL's dummy video driver: a window opens, takes pictures, turns events
// into keys, presses and a break, and closes. F11 and Alt+Enter belong to the window.
TEST(SdlScreen, OpensShowsPumpsAndCloses) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  Options o;
  o.scale = 2;
  std::unique_ptr<Screen> screen = MakeSdlScreen(o);
  try {
    screen->open(320, 200);
  } catch (const DisplayUnavailable& e) {
    GTEST_SKIP() << "SDL video cannot start here: " << e.what();
  }
  screen->set_title("INTRO.FLI");
  Picture p{320, 200, std::vector<uint8_t>(320 * 200 * 3, 0x80)};
  screen->show(p);
  screen->open(640, 480);
  Picture q{640, 480, std::vector<uint8_t>(640 * 480 * 3, 0x40)};
  screen->show(q);

  auto push_key = [](SDL_Keycode sym, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  };
  push_key(SDLK_RETURN, 0);
  push_key(SDLK_F11, 0);
  push_key(SDLK_RETURN, KMOD_LALT);
  push_key(SDLK_q, KMOD_LSHIFT);
  SDL_Event click{};
  click.type = SDL_MOUSEBUTTONDOWN;
  click.button.button = SDL_BUTTON_RIGHT;
  SDL_PushEvent(&click);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);

  RecordingSink sink;
  screen->pump(sink);
  EXPECT_EQ(sink.keys, (std::vector<uint16_t>{0x1C0D, 0x1051}));
  EXPECT_EQ(sink.presses, (std::vector<int>{1}));
  EXPECT_EQ(sink.breaks, 1);
  screen->close();
  screen->show(p);  // closed: ignored
}

// Asked for a window with no display, SDL would draw into nothing; that must be refused unless
// such a driver was named on purpose. Nothing is asked of SDL before the first window.
TEST(SdlScreen, DriversThatDrawNowhereAreTakenOnlyWhenNamed) {
  ::unsetenv("SDL_VIDEODRIVER");
  std::unique_ptr<Screen> screen = MakeSdlScreen(Options{});
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "video started before any window";
  try {
    screen->open(320, 200);
  } catch (const DisplayUnavailable& e) {
    EXPECT_NE(std::string(e.what()).find("cannot open a window"), std::string::npos);
    return;
  }
  const std::string driver = SDL_GetCurrentVideoDriver();
  EXPECT_NE(driver, "offscreen");
  EXPECT_NE(driver, "dummy");
}

TEST(SdlKeys, F11AndAltEnterToggleFullScreenAndNothingElseDoes) {
  EXPECT_TRUE(TogglesFullScreen(SDLK_F11, 0));
  EXPECT_TRUE(TogglesFullScreen(SDLK_F11, KMOD_LSHIFT));
  EXPECT_TRUE(TogglesFullScreen(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(TogglesFullScreen(SDLK_KP_ENTER, KMOD_RALT));
  EXPECT_FALSE(TogglesFullScreen(SDLK_RETURN, 0));
  EXPECT_FALSE(TogglesFullScreen(SDLK_RETURN, KMOD_LCTRL));
  EXPECT_FALSE(TogglesFullScreen(SDLK_F10, 0));
  EXPECT_FALSE(TogglesFullScreen(SDLK_a, KMOD_LALT));
}

// Hidden while pictures change and the mouse is still; a move shows it for a while.
TEST(PointerIdle, HidesAtPicturesOnlyOnceTheMouseIsStill) {
  PointerIdle p;
  EXPECT_TRUE(p.hide_at_picture(5)) << "never moved: a movie starts with no pointer";
  p.moved(10'000);
  EXPECT_FALSE(p.hide_at_picture(10'000));
  EXPECT_FALSE(p.hide_at_picture(10'000 + PointerIdle::kStillMs - 1));
  EXPECT_TRUE(p.hide_at_picture(10'000 + PointerIdle::kStillMs));
  // The millisecond counter wraps after 49 days; still time is still time.
  p.moved(0xFFFFFF00u);
  EXPECT_FALSE(p.hide_at_picture(0xFFFFFF80u));
  EXPECT_TRUE(p.hide_at_picture(0xFFFFFF00u + PointerIdle::kStillMs));
}

TEST(SdlKeys, TypedKeysBecomeBiosCodes) {
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    TypedKey expect;
  };
  const TypedKey::Kind K = TypedKey::Key;
  const Case cases[] = {
      {SDLK_RETURN, 0, {K, 0x1C0D}},
      {SDLK_SPACE, 0, {K, 0x3920}},
      {SDLK_ESCAPE, 0, {K, 0x011B}},
      {SDLK_BACKSPACE, 0, {K, 0x0E08}},
      {SDLK_LEFT, 0, {K, 0x4B00}},
      {SDLK_RIGHT, 0, {K, 0x4D00}},
      {SDLK_q, 0, {K, 0x1071}},
      {SDLK_q, KMOD_LSHIFT, {K, 0x1051}},
      {SDLK_g, KMOD_CAPS, {K, 0x2247}},
      {SDLK_g, KMOD_CAPS | KMOD_RSHIFT, {K, 0x2267}},
      {SDLK_h, KMOD_LCTRL, {K, 0x2308}},
      {SDLK_m, KMOD_RCTRL, {K, 0x320D}},
      {SDLK_0, 0, {K, 0x0B30}},
      {SDLK_1, 0, {K, 0x0231}},
      {SDLK_9, 0, {K, 0x0A39}},
      {SDLK_MINUS, 0, {K, 0x0C2D}},
      {SDLK_EQUALS, KMOD_LSHIFT, {K, 0x0D2B}},
      {SDLK_KP_PLUS, 0, {K, 0x4E2B}},
      {SDLK_KP_MINUS, 0, {K, 0x4A2D}},
      {SDLK_c, KMOD_LCTRL, {TypedKey::Break, 0}},
      {SDLK_PAUSE, KMOD_LCTRL, {TypedKey::Break, 0}},
      {SDLK_PAUSE, 0, {TypedKey::Break, 0}},
      {SDLK_CANCEL, KMOD_RCTRL, {TypedKey::Break, 0}},
      {SDLK_F1, 0, {}},
      {SDLK_LSHIFT, KMOD_LSHIFT, {}},
  };
  for (const Case& c : cases) {
    const TypedKey got = TranslateKey(c.sym, c.mod);
    EXPECT_EQ(got.kind, c.expect.kind) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
    EXPECT_EQ(got.code, c.expect.code) << SDL_GetKeyName(c.sym) << " mod " << c.mod;
  }
}

TEST(ScreenLayout, ModesFillAFourByThreeAreaWithTheirPixelShape) {
  struct Case {
    int w, h, out_w, out_h;
    Rect expect;
  };
  const Case cases[] = {
      {320, 200, 960, 720, {0, 0, 960, 720}},  // tall pixels fill 4:3 exactly
      {640, 400, 640, 480, {0, 0, 640, 480}},
      {640, 480, 1280, 960, {0, 0, 1280, 960}},      // square pixels
      {320, 200, 1920, 1080, {240, 0, 1440, 1080}},  // wide window: bars left and right
      {800, 600, 800, 1000, {0, 200, 800, 600}},     // tall window: bars above and below
      {1280, 1024, 1280, 960, {40, 0, 1200, 960}},   // 5:4 with square pixels
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.w, c.h, c.out_w, c.out_h), c.expect)
        << c.w << "x" << c.h << " in " << c.out_w << "x" << c.out_h;
  }
  EXPECT_EQ(WindowSize(320, 200, 3, 1920, 1080), (Rect{0, 0, 960, 720}));
  // A scale larger than the desktop takes the largest that fits, as the default does.
  EXPECT_EQ(WindowSize(320, 200, 5, 1280, 1024), (Rect{0, 0, 960, 720}));
  EXPECT_EQ(FittingScale(320, 200, 1280, 1024), 3);
  EXPECT_EQ(WindowSize(320, 200, 0, 1920, 1080), (Rect{0, 0, 1280, 960}));
}

// A mode larger than the screen: the window is the largest 4:3 that fits nine tenths of it,
// whatever the scale asked, and the picture is reduced into it.
TEST(ScreenLayout, AModeLargerThanTheScreenGetsTheLargestWindowThatFits) {
  struct Case {
    int w, h, scale, desk_w, desk_h;
    Rect expect;
  } cases[] = {
      {1024, 768, 0, 800, 600, {0, 0, 720, 540}},
      {1024, 768, 3, 800, 600, {0, 0, 720, 540}},
      {1280, 1024, 0, 1024, 768, {0, 0, 921, 690}},
      {800, 600, 0, 800, 600, {0, 0, 720, 540}},    // as large as the screen: not within 9/10
      {1024, 768, 0, 1280, 600, {0, 0, 720, 540}},  // a wide screen: its height decides
      {640, 480, 0, 800, 600, {0, 0, 640, 480}},    // fits at scale 1: as it is
      {320, 200, 0, 800, 600, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowSize(c.w, c.h, c.scale, c.desk_w, c.desk_h), c.expect)
        << c.w << "x" << c.h << " at " << c.scale << " on " << c.desk_w << "x" << c.desk_h;
    EXPECT_EQ(AreaFits(c.w, c.h, c.desk_w, c.desk_h), c.w <= 640) << c.w << "x" << c.h;
  }
}

// The window and its frame on the usable part of the screen: a window that grew past an edge
// moves back, one that is on it stays, one too large keeps its title bar on the screen.
TEST(ScreenLayout, TheWindowAndItsTitleBarStayOnTheScreen) {
  const Rect desk{0, 0, 800, 600};
  const Frame frame{24, 2, 2, 2};
  struct Case {
    Rect window, expect;
  } cases[] = {
      {{80, 60, 640, 480}, {80, 60, 640, 480}},      // on the screen: stays
      {{80, 60, 720, 540}, {78, 58, 720, 540}},      // grew past the bottom right
      {{-110, -44, 720, 540}, {2, 24, 720, 540}},    // off the top left
      {{-110, -44, 1024, 768}, {2, 24, 1024, 768}},  // too large: title bar and left edge on
      {{300, 0, 100, 100}, {300, 24, 100, 100}},     // title bar above the screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeepOnDesk(c.window, desk, frame), c.expect) << c.window.x << "," << c.window.y;
  }
  // A panel along the top: the usable part starts below it.
  EXPECT_EQ(KeepOnDesk({10, 10, 640, 480}, {0, 30, 800, 570}, frame), (Rect{10, 54, 640, 480}));
  EXPECT_EQ(CentreOnDesk(720, 540, desk, frame), (Rect{40, 41, 720, 540}));
  EXPECT_EQ(CentreOnDesk(720, 540, {0, 30, 800, 570}, Frame{}), (Rect{40, 45, 720, 540}));
}

}  // namespace
}  // namespace vistrel::host
