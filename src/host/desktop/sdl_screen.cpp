// The SDL2 window: opened at the first graphics mode, showing each changed picture scaled into
// the 4:3 area of a CRT, every row and column the same size, edges sharp; closed when text mode
// returns. The picture is brought to its place's size here, in one pass (EvenScale), and goes to
// the window pixel for pixel: a renderer without a graphics processor, as under Xvfb, would pay
// on the processor for each pass of its own. The user may resize it (the picture keeps 4:3, with
// black bars) and switch it to full screen with F11 or Alt+Enter; its title names the item playing.
#include "host/desktop/sdl_screen.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/desktop/even_scale.h"
#include "host/desktop/pointer_idle.h"
#include "host/desktop/sdl_keys.h"
#include "host/display_unavailable.h"
#include "host/screen_layout.h"

namespace vistrel::host {
namespace {

class SdlScreen : public Screen {
 public:
  explicit SdlScreen(const Options& options)
      : scale_(options.scale), fullscreen_(options.fullscreen) {}

  ~SdlScreen() override {
    close();
    if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void open(uint16_t width, uint16_t height) override {
    if (!window_) {
      start_video();
      create(width, height);
    } else if (!fullscreen_ && !user_sized_ && (width != width_ || height != height_)) {
      // A size the user chose stays: the next screen is fitted inside it.
      const Rect size = window_size(width, height);
      SDL_SetWindowSize(window_, size.w, size.h);
      set_size_ = size;
      // A window that grew at its top left corner may now reach past the screen's edge.
      keep_on_desk();
    }
    if (width != width_ || height != height_) {
      width_ = width;
      height_ = height;
      picture_.assign(size_t(width) * height, 0);
      has_picture_ = false;
    }
    if (!fit_texture(place()))
      throw DisplayUnavailable(std::string("cannot open a window: ") + SDL_GetError());
    present();
  }

  void close() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    texture_w_ = texture_h_ = 0;
    renderer_ = nullptr;
    window_ = nullptr;
    has_picture_ = false;
  }

  void show(const Picture& picture) override {
    if (!window_) return;
    if (picture.width != width_ || picture.height != height_) open(picture.width, picture.height);
    // In the renderer's own pixel format: the texture then goes to the window without another
    // conversion.
    const uint8_t* src = picture.rgb.data();
    for (uint32_t& p : picture_) {
      p = (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
      src += 3;
    }
    has_picture_ = true;
    texture_fresh_ = false;
    present();
    if (pointer_.hide_at_picture(SDL_GetTicks())) SDL_ShowCursor(SDL_DISABLE);
    // Keeps the window answering while the program is busy between polls.
    SDL_PumpEvents();
  }

  void set_title(const std::string& item) override {
    title_ = "Vistrel - " + item;
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
  }

  void pump(InputSink& sink) override {
    if (!video_started_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          sink.window_closed();
          break;
        case SDL_WINDOWEVENT:
          // Back from minimised, the window shows the picture it missed meanwhile.
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
              e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
            present();
          // The frame is known once the window manager has put it on: the first place was
          // worked out without it.
          if (e.window.event == SDL_WINDOWEVENT_SHOWN && !fullscreen_) keep_on_desk();
          // A size other than the one asked for, in a window (not full screen), is the user's.
          if (e.window.event == SDL_WINDOWEVENT_RESIZED && !fullscreen_ &&
              (e.window.data1 != set_size_.w || e.window.data2 != set_size_.h))
            user_sized_ = true;
          break;
        case SDL_KEYDOWN: {
          if (TogglesFullScreen(e.key.keysym.sym, e.key.keysym.mod)) {
            if (e.key.repeat == 0) toggle_full_screen();
            break;
          }
          const TypedKey k = TranslateKey(e.key.keysym.sym, e.key.keysym.mod);
          if (k.kind == TypedKey::Break) sink.ctrl_break();
          if (k.kind == TypedKey::Key) sink.key(k.code);
          break;
        }
        case SDL_MOUSEMOTION:
          pointer_.moved(SDL_GetTicks());
          SDL_ShowCursor(SDL_ENABLE);
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) sink.mouse_press(0);
          if (e.button.button == SDL_BUTTON_RIGHT) sink.mouse_press(1);
          break;
        default:
          break;
      }
    }
  }

 private:
  // Video starts with the first window, not with the program: help pages and messages that come
  // before any picture then work in a terminal with no display at all.
  void start_video() {
    if (video_started_) return;
    // Ctrl-C in the terminal belongs to DOS's break handling, not to SDL.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The picture arrives at the window's size already: the window needs no more than its
    // pixels copied to the screen, which SDL's own renderer does into shared memory with the X
    // server. An OpenGL renderer, or the window surface drawn through one, runs the same copy
    // through a software OpenGL on machines without a graphics processor (Xvfb among them), at
    // ten times the cost.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      throw DisplayUnavailable(std::string("cannot open a window: ") + SDL_GetError());
    // With no display at all SDL falls back to drivers that draw nowhere; a user who asked for
    // a window would then watch nothing. Those drivers are taken only when named on purpose.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(wanted && driver == wanted)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      throw DisplayUnavailable("cannot open a window: no display (run with --headless)");
    }
    video_started_ = true;
  }

  void toggle_full_screen() {
    if (!window_) return;
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    present();
  }

  // The part of the screen windows may take (without panels and docks).
  static Rect usable_desk() {
    SDL_Rect desk{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &desk);
    return Rect{desk.x, desk.y, desk.w, desk.h};
  }

  Frame frame() const {
    Frame f;
    if (SDL_GetWindowBordersSize(window_, &f.top, &f.left, &f.bottom, &f.right) != 0) return {};
    return f;
  }

  // Moves the window, as little as it takes, for it and its title bar to be on the screen.
  void keep_on_desk() {
    Rect now;
    SDL_GetWindowPosition(window_, &now.x, &now.y);
    SDL_GetWindowSize(window_, &now.w, &now.h);
    const Rect placed = KeepOnDesk(now, usable_desk(), frame());
    if (placed.x != now.x || placed.y != now.y) SDL_SetWindowPosition(window_, placed.x, placed.y);
  }

  Rect window_size(uint16_t width, uint16_t height) {
    const Rect desk = usable_desk();
    const int fit = FittingScale(width, height, desk.w, desk.h);
    const bool fits = AreaFits(width, height, desk.w, desk.h);
    if (scale_ > 0 && (scale_ > fit || !fits) && !scale_reported_) {
      if (fits) {
        std::fprintf(stderr,
                     "vistrel: --scale=%d does not fit the screen (%dx%d): the window is %d times "
                     "the picture\n",
                     scale_, desk.w, desk.h, fit);
      } else {
        std::fprintf(stderr,
                     "vistrel: --scale=%d does not fit the screen (%dx%d): the window shows the "
                     "picture reduced\n",
                     scale_, desk.w, desk.h);
      }
      scale_reported_ = true;
    }
    return WindowSize(width, height, scale_, desk.w, desk.h);
  }

  void create(uint16_t width, uint16_t height) {
    const Rect size = window_size(width, height);
    set_size_ = size;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Centred on the part of the screen windows may take, not on the whole screen: a panel
    // along the top would otherwise cover the title bar.
    const Rect place = CentreOnDesk(size.w, size.h, usable_desk(), Frame{});
    window_ = SDL_CreateWindow(title_.c_str(), place.x, place.y, size.w, size.h, flags);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!window_ || !renderer_) {
      std::string why = SDL_GetError();
      close();
      throw DisplayUnavailable("cannot open a window: " + why);
    }
  }

  void present() {
    if (!renderer_) return;
    // A minimised or hidden window shows nothing: drawing it would cost the time of every
    // picture for nobody. The texture keeps the latest picture for when it comes back.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) return;
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    const Rect fit = FitPicture(width_, height_, out_w, out_h);
    if (has_picture_ && !fit_texture(fit)) return;
    SDL_Rect dst;
    dst.x = fit.x;
    dst.y = fit.y;
    dst.w = fit.w;
    dst.h = fit.h;
    // The bars around the picture are black; a picture that fills the window needs no clear.
    if (!has_picture_ || dst.w != out_w || dst.h != out_h) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    if (has_picture_) {
      if (!texture_fresh_) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
        even_.scale(picture_.data(), static_cast<uint8_t*>(pixels), pitch);
        SDL_UnlockTexture(texture_);
        texture_fresh_ = true;
      }
      SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
  }

  // The picture's place in the window as it is now.
  Rect place() {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    return FitPicture(width_, height_, out_w, out_h);
  }

  // A texture the size of the picture's place `fit`, made again only when that size changes
  // (the picture is then scaled into it again). False when the renderer cannot make one.
  bool fit_texture(const Rect& fit) {
    const int w = std::max(fit.w, 1), h = std::max(fit.h, 1);
    if (texture_ && w == texture_w_ && h == texture_h_) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w, h);
    texture_w_ = texture_ ? w : 0;
    texture_h_ = texture_ ? h : 0;
    even_.resize(width_, height_, w, h);
    texture_fresh_ = false;
    return texture_ != nullptr;
  }

  int scale_;
  bool scale_reported_ = false;
  bool fullscreen_;
  bool user_sized_ = false;  // the user resized the window: its size is no longer ours to set
  Rect set_size_;            // the size this program last gave the window
  bool video_started_ = false;
  std::string title_ = "Vistrel";
  PointerIdle pointer_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;  // the picture at its place's size
  int texture_w_ = 0, texture_h_ = 0;
  bool texture_fresh_ = false;  // the texture holds the latest picture
  EvenScale even_;
  uint16_t width_ = 0, height_ = 0;
  std::vector<uint32_t> picture_;  // the latest picture, 0x00RRGGBB
  bool has_picture_ = false;
};

}  // namespace

std::unique_ptr<Screen> MakeSdlScreen(const Options& options) {
  return std::make_unique<SdlScreen>(options);
}

}  // namespace vistrel::host
