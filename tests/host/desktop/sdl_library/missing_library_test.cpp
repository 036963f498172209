// The window's library is not there (this test's copy of the desktop's SDL unit loads a library
// of a name no system has): nothing fails before a window is asked for, every SDL call answers
// as SDL answers a failure, and the window that cannot open says why, as without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "host/desktop/sdl_screen.h"
#include "host/display_unavailable.h"

namespace vistrel::host {
namespace {

TEST(SdlLibraryMissing, TheWindowCannotOpenAndNamesTheLibrary) {
  std::unique_ptr<Screen> screen = MakeSdlScreen(Options{});
  std::string why;
  try {
    screen->open(320, 200);
  } catch (const DisplayUnavailable& e) {
    why = e.what();
  }
  EXPECT_EQ(why.rfind("cannot open a window: libSDL2-absent.so.0: ", 0), 0u) << why;
  EXPECT_NE(why.find("cannot open shared object file"), std::string::npos) << why;
  screen.reset();  // closing a window that never opened
}

TEST(SdlLibraryMissing, EveryCallAnswersAsAFailure) {
  EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), -1);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_EQ(SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest"), SDL_FALSE);
  EXPECT_EQ(SDL_GetCurrentVideoDriver(), nullptr);
  EXPECT_EQ(SDL_CreateWindow("t", 0, 0, 320, 200, 0), nullptr);
  EXPECT_EQ(SDL_CreateRenderer(nullptr, -1, 0), nullptr);
  EXPECT_EQ(SDL_CreateTexture(nullptr, 0, 0, 320, 200), nullptr);
  SDL_Rect desk{1, 2, 3, 4};
  EXPECT_EQ(SDL_GetDisplayUsableBounds(0, &desk), -1);
  EXPECT_EQ(desk.x, 1) << "nothing written";
  SDL_Event event{};
  EXPECT_EQ(SDL_PollEvent(&event), 0);
  EXPECT_EQ(SDL_PushEvent(&event), -1);
  EXPECT_EQ(SDL_GetTicks(), 0u);
  EXPECT_STREQ(SDL_GetKeyName(SDLK_a), "");
  int w = 7, h = 7;
  SDL_GetWindowSize(nullptr, &w, &h);
  EXPECT_EQ(w, 7);
  SDL_PumpEvents();
  // The error is the loader's, and stays the same at every call.
  const std::string error = SDL_GetError();
  EXPECT_NE(error.find("libSDL2-absent.so.0"), std::string::npos) << error;
  EXPECT_EQ(error, SDL_GetError());
}

}  // namespace
}  // namespace vistrel::host
