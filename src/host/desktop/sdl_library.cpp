// The SDL2 library is loaded when the first window opens, not with the program: it brings some
// fifty libraries of its own (X11, Wayland, sound servers), and loading and linking them cost
// about 7 ms of every start, most of a headless run's time for a picture or a short movie. The
// functions the window uses are defined here under SDL's own names and go to the library's,
// found at their first call. Without the library a call does nothing and answers as SDL answers
// a failure, and SDL_GetError says why: the window then cannot open, as without a display. A
// new SDL function used anywhere is added to the table below (the link fails until it is).
#include <SDL.h>
#include <dlfcn.h>

#include <string>

// Tests build this unit again under the name of a library that is not there.
#ifndef VISTREL_SDL_LIBRARY
#define VISTREL_SDL_LIBRARY "libSDL2-2.0.so.0"
#endif

namespace {

constexpr const char* kLibrary = VISTREL_SDL_LIBRARY;

std::string& LoadError() {
  static std::string error;
  return error;
}

void* Library() {
  static void* const handle = [] {
    void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
      const char* why = dlerror();
      LoadError() = why != nullptr ? why : std::string("cannot load ") + kLibrary;
    }
    return h;
  }();
  return handle;
}

// The library's function `name`, as the declaration F; nullptr without the library.
template <typename F>
F Real(const char* name) {
  void* const h = Library();
  return h != nullptr ? reinterpret_cast<F>(dlsym(h, name)) : nullptr;
}

}  // namespace

// SDL's function NAME with its parameters and the arguments passed on, and what it answers
// without the library (void() for a function that answers nothing). The library's function is
// looked up once, at the first call.
#define FORWARD(RESULT, NAME, PARAMETERS, ARGUMENTS, WITHOUT) \
  RESULT NAME PARAMETERS {                                    \
    static const auto real = Real<decltype(&NAME)>(#NAME);    \
    return real != nullptr ? real ARGUMENTS : WITHOUT;        \
  }

// clang-format off
FORWARD(const char*, SDL_GetError, (void), (), LoadError().c_str())
FORWARD(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window* w, int i, Uint32 f), (w, i, f), nullptr)
FORWARD(SDL_Texture*, SDL_CreateTexture, (SDL_Renderer* r, Uint32 f, int a, int w, int h),
        (r, f, a, w, h), nullptr)
FORWARD(SDL_Window*, SDL_CreateWindow, (const char* t, int x, int y, int w, int h, Uint32 f),
        (t, x, y, w, h, f), nullptr)
FORWARD(void, SDL_DestroyRenderer, (SDL_Renderer* r), (r), void())
FORWARD(void, SDL_DestroyTexture, (SDL_Texture* t), (t), void())
FORWARD(void, SDL_DestroyWindow, (SDL_Window* w), (w), void())
FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
FORWARD(int, SDL_GetDisplayUsableBounds, (int d, SDL_Rect* r), (d, r), -1)
FORWARD(const char*, SDL_GetKeyName, (SDL_Keycode k), (k), "")
FORWARD(int, SDL_GetRendererOutputSize, (SDL_Renderer* r, int* w, int* h), (r, w, h), -1)
FORWARD(Uint32, SDL_GetTicks, (void), (), 0)
FORWARD(Uint32, SDL_GetWindowFlags, (SDL_Window* w), (w), 0)
FORWARD(int, SDL_InitSubSystem, (Uint32 f), (f), -1)
FORWARD(int, SDL_LockTexture, (SDL_Texture* t, const SDL_Rect* r, void** p, int* n), (t, r, p, n),
        -1)
FORWARD(int, SDL_PollEvent, (SDL_Event* e), (e), 0)
FORWARD(void, SDL_PumpEvents, (void), (), void())
FORWARD(int, SDL_PushEvent, (SDL_Event* e), (e), -1)
FORWARD(void, SDL_QuitSubSystem, (Uint32 f), (f), void())
FORWARD(int, SDL_RenderClear, (SDL_Renderer* r), (r), -1)
FORWARD(int, SDL_RenderCopy, (SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* a,
        const SDL_Rect* b), (r, t, a, b), -1)
FORWARD(void, SDL_RenderPresent, (SDL_Renderer* r), (r), void())
FORWARD(SDL_bool, SDL_SetHint, (const char* n, const char* v), (n, v), SDL_FALSE)
FORWARD(int, SDL_SetRenderDrawColor, (SDL_Renderer* r, Uint8 R, Uint8 G, Uint8 B, Uint8 A),
        (r, R, G, B, A), -1)
FORWARD(int, SDL_SetWindowFullscreen, (SDL_Window* w, Uint32 f), (w, f), -1)
FORWARD(void, SDL_SetWindowSize, (SDL_Window* w, int x, int y), (w, x, y), void())
FORWARD(void, SDL_GetWindowSize, (SDL_Window* w, int* x, int* y), (w, x, y), void())
FORWARD(void, SDL_GetWindowPosition, (SDL_Window* w, int* x, int* y), (w, x, y), void())
FORWARD(void, SDL_SetWindowPosition, (SDL_Window* w, int x, int y), (w, x, y), void())
FORWARD(int, SDL_GetWindowBordersSize, (SDL_Window* w, int* t, int* l, int* b, int* r),
        (w, t, l, b, r), -1)
FORWARD(void, SDL_SetWindowTitle, (SDL_Window* w, const char* t), (w, t), void())
FORWARD(int, SDL_ShowCursor, (int t), (t), -1)
FORWARD(void, SDL_UnlockTexture, (SDL_Texture* t), (t), void())
FORWARD(Uint32, SDL_WasInit, (Uint32 f), (f), 0)
// clang-format on
