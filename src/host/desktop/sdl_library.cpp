// The SDL2 library is loaded when the first window opens, not with the program: it brings some
// fifty libraries of its own (X11, Wayland, sound servers), and loading and linking them cost
// about 7 ms of every start, most of a headless run's time for a picture or a short movie. The
// functions the window uses are defined here under SDL's own names and go to the library's,
// found at their first call. Without the library a call does nothing and answers as SDL answers
// a failure, and SDL_GetError says why: the window then cannot open, as without a display. A
// new SDL function used anywhere is added to the list below (the link fails until it is).
#include <SDL.h>
#include <dlfcn.h>

#include <string>

namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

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

const char* SDL_GetError(void) {
  static const auto real = Real<decltype(&SDL_GetError)>("SDL_GetError");
  return real != nullptr ? real() : LoadError().c_str();
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
  static const auto real = Real<decltype(&SDL_CreateRenderer)>("SDL_CreateRenderer");
  return real != nullptr ? real(window, index, flags) : nullptr;
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
  static const auto real = Real<decltype(&SDL_CreateTexture)>("SDL_CreateTexture");
  return real != nullptr ? real(renderer, format, access, w, h) : nullptr;
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  static const auto real = Real<decltype(&SDL_CreateWindow)>("SDL_CreateWindow");
  return real != nullptr ? real(title, x, y, w, h, flags) : nullptr;
}

void SDL_DestroyRenderer(SDL_Renderer* renderer) {
  static const auto real = Real<decltype(&SDL_DestroyRenderer)>("SDL_DestroyRenderer");
  if (real != nullptr) real(renderer);
}

void SDL_DestroyTexture(SDL_Texture* texture) {
  static const auto real = Real<decltype(&SDL_DestroyTexture)>("SDL_DestroyTexture");
  if (real != nullptr) real(texture);
}

void SDL_DestroyWindow(SDL_Window* window) {
  static const auto real = Real<decltype(&SDL_DestroyWindow)>("SDL_DestroyWindow");
  if (real != nullptr) real(window);
}

const char* SDL_GetCurrentVideoDriver(void) {
  static const auto real = Real<decltype(&SDL_GetCurrentVideoDriver)>("SDL_GetCurrentVideoDriver");
  return real != nullptr ? real() : nullptr;
}

int SDL_GetDisplayUsableBounds(int display, SDL_Rect* rect) {
  static const auto real =
      Real<decltype(&SDL_GetDisplayUsableBounds)>("SDL_GetDisplayUsableBounds");
  return real != nullptr ? real(display, rect) : -1;
}

const char* SDL_GetKeyName(SDL_Keycode key) {
  static const auto real = Real<decltype(&SDL_GetKeyName)>("SDL_GetKeyName");
  return real != nullptr ? real(key) : "";
}

int SDL_GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h) {
  static const auto real = Real<decltype(&SDL_GetRendererOutputSize)>("SDL_GetRendererOutputSize");
  return real != nullptr ? real(renderer, w, h) : -1;
}

Uint32 SDL_GetTicks(void) {
  static const auto real = Real<decltype(&SDL_GetTicks)>("SDL_GetTicks");
  return real != nullptr ? real() : 0;
}

Uint32 SDL_GetWindowFlags(SDL_Window* window) {
  static const auto real = Real<decltype(&SDL_GetWindowFlags)>("SDL_GetWindowFlags");
  return real != nullptr ? real(window) : 0;
}

int SDL_InitSubSystem(Uint32 flags) {
  static const auto real = Real<decltype(&SDL_InitSubSystem)>("SDL_InitSubSystem");
  return real != nullptr ? real(flags) : -1;
}

int SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch) {
  static const auto real = Real<decltype(&SDL_LockTexture)>("SDL_LockTexture");
  return real != nullptr ? real(texture, rect, pixels, pitch) : -1;
}

int SDL_PollEvent(SDL_Event* event) {
  static const auto real = Real<decltype(&SDL_PollEvent)>("SDL_PollEvent");
  return real != nullptr ? real(event) : 0;
}

void SDL_PumpEvents(void) {
  static const auto real = Real<decltype(&SDL_PumpEvents)>("SDL_PumpEvents");
  if (real != nullptr) real();
}

int SDL_PushEvent(SDL_Event* event) {
  static const auto real = Real<decltype(&SDL_PushEvent)>("SDL_PushEvent");
  return real != nullptr ? real(event) : -1;
}

void SDL_QuitSubSystem(Uint32 flags) {
  static const auto real = Real<decltype(&SDL_QuitSubSystem)>("SDL_QuitSubSystem");
  if (real != nullptr) real(flags);
}

int SDL_RenderClear(SDL_Renderer* renderer) {
  static const auto real = Real<decltype(&SDL_RenderClear)>("SDL_RenderClear");
  return real != nullptr ? real(renderer) : -1;
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* from,
                   const SDL_Rect* to) {
  static const auto real = Real<decltype(&SDL_RenderCopy)>("SDL_RenderCopy");
  return real != nullptr ? real(renderer, texture, from, to) : -1;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto real = Real<decltype(&SDL_RenderPresent)>("SDL_RenderPresent");
  if (real != nullptr) real(renderer);
}

SDL_bool SDL_SetHint(const char* name, const char* value) {
  static const auto real = Real<decltype(&SDL_SetHint)>("SDL_SetHint");
  return real != nullptr ? real(name, value) : SDL_FALSE;
}

int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  static const auto real = Real<decltype(&SDL_SetRenderDrawColor)>("SDL_SetRenderDrawColor");
  return real != nullptr ? real(renderer, r, g, b, a) : -1;
}

int SDL_SetWindowFullscreen(SDL_Window* window, Uint32 flags) {
  static const auto real = Real<decltype(&SDL_SetWindowFullscreen)>("SDL_SetWindowFullscreen");
  return real != nullptr ? real(window, flags) : -1;
}

void SDL_SetWindowSize(SDL_Window* window, int w, int h) {
  static const auto real = Real<decltype(&SDL_SetWindowSize)>("SDL_SetWindowSize");
  if (real != nullptr) real(window, w, h);
}

void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
  static const auto real = Real<decltype(&SDL_GetWindowSize)>("SDL_GetWindowSize");
  if (real != nullptr) real(window, w, h);
}

void SDL_GetWindowPosition(SDL_Window* window, int* x, int* y) {
  static const auto real = Real<decltype(&SDL_GetWindowPosition)>("SDL_GetWindowPosition");
  if (real != nullptr) real(window, x, y);
}

void SDL_SetWindowPosition(SDL_Window* window, int x, int y) {
  static const auto real = Real<decltype(&SDL_SetWindowPosition)>("SDL_SetWindowPosition");
  if (real != nullptr) real(window, x, y);
}

int SDL_GetWindowBordersSize(SDL_Window* window, int* top, int* left, int* bottom, int* right) {
  static const auto real = Real<decltype(&SDL_GetWindowBordersSize)>("SDL_GetWindowBordersSize");
  return real != nullptr ? real(window, top, left, bottom, right) : -1;
}

void SDL_SetWindowTitle(SDL_Window* window, const char* title) {
  static const auto real = Real<decltype(&SDL_SetWindowTitle)>("SDL_SetWindowTitle");
  if (real != nullptr) real(window, title);
}

int SDL_ShowCursor(int toggle) {
  static const auto real = Real<decltype(&SDL_ShowCursor)>("SDL_ShowCursor");
  return real != nullptr ? real(toggle) : -1;
}

void SDL_UnlockTexture(SDL_Texture* texture) {
  static const auto real = Real<decltype(&SDL_UnlockTexture)>("SDL_UnlockTexture");
  if (real != nullptr) real(texture);
}

Uint32 SDL_WasInit(Uint32 flags) {
  static const auto real = Real<decltype(&SDL_WasInit)>("SDL_WasInit");
  return real != nullptr ? real(flags) : 0;
}
