// The page as the screen: pictures go to its canvas, keys and mouse buttons typed on the page
// come to the program. The drawing and the event queue are the page's (vistrel_page.js); this
// side turns pictures into the canvas's RGBA and events into BIOS key codes.
#include "host/web/page_screen.h"

#include <emscripten.h>

#include <string>

#include "host/screen_layout.h"
#include "host/web/dom_keys.h"
#include "host/web/page_sleep.h"
#include "host/web/rgba_picture.h"

namespace vistrel::host {

namespace {

// Kinds of the page's events, as vistrel_page.js queues them.
enum PageEvent { kNone = 0, kKey = 1, kMouseLeft = 2, kMouseRight = 3, kBreak = 4 };
constexpr int kShift = 1 << 8, kCtrl = 1 << 9, kAlt = 1 << 10;

EM_JS(void, vistrel_page_open,
      (int width, int height, int area_w, int area_h, int x, int y, int w, int h),
      { Module.vistrelHost.open(width, height, area_w, area_h, x, y, w, h); });
EM_JS(void, vistrel_page_close, (), { Module.vistrelHost.close(); });
// The page draws the picture (from this memory, without a copy) when it next gets its turn: a
// run on the emulated clock hands over many pictures between two turns, and only the last of
// them reaches the screen. Rows `first` to `first + count - 1` are those that changed since
// the picture before; the page hands the canvas only the rows that changed since it last drew.
EM_JS(void, vistrel_page_show, (const uint8_t* rgba, int width, int height, int first, int count),
      { Module.vistrelHost.show(rgba, width, height, first, count); });
// Draws the picture still owed now: its memory is about to go.
EM_JS(void, vistrel_page_present, (), { Module.vistrelHost.present(); });
EM_JS(void, vistrel_page_title, (const char* item),
      { Module.vistrelHost.title(UTF8ToString(item)); });
EM_JS(void, vistrel_page_full_screen, (), { Module.vistrelHost.toggleFullScreen(); });
// The next event: its kind and modifiers; a key's DOM key and code go to `key` and `code`.
EM_JS(int, vistrel_page_next_event, (char* key, int key_size, char* code, int code_size),
      { return Module.vistrelHost.nextEvent(key, key_size, code, code_size); });

class PageScreen : public Screen {
 public:
  ~PageScreen() override { vistrel_page_present(); }
  void open(uint16_t width, uint16_t height) override {
    const Rect area = DisplayArea(width, height);
    const Rect fit = FitPicture(width, height, area.w, area.h);
    vistrel_page_open(width, height, area.w, area.h, fit.x, fit.y, fit.w, fit.h);
  }
  void close() override { vistrel_page_close(); }
  // A picture's colour registers go to the canvas with one look-up a pixel, where its RGB24
  // takes three bytes in and a compare with what was there before.
  bool takes_indices() const override { return true; }
  bool takes_rgb() const override { return false; }  // RgbaPicture draws from the registers
  void show(const Picture& picture) override {
    // Its storage stays put from one picture of a size to the next, so the page's view of it
    // does. A movie's frame often changes a few rows only: the canvas and the compositor then
    // copy only those.
    const web::RowSpan rows = rgba_.update(picture);
    vistrel_page_show(rgba_.data(), picture.width, picture.height, int(rows.first),
                      int(rows.count));
  }
  void set_title(const std::string& item) override { vistrel_page_title(item.c_str()); }
  void pump(InputSink& sink) override {
    // Polls come often and in every wait: the one place a run on the emulated clock, which
    // never sleeps, gives the page its turn.
    web::YieldWhenBusy();
    char key[32], code[32];
    for (int e; (e = vistrel_page_next_event(key, sizeof key, code, sizeof code)) != kNone;) {
      switch (e & 0xFF) {
        case kKey: {
          const web::PageKey k =
              web::TranslateDomKey(key, code, (e & kShift) != 0, (e & kCtrl) != 0, (e & kAlt) != 0);
          if (k.kind == web::PageKey::Key) sink.key(k.code);
          if (k.kind == web::PageKey::Break) sink.ctrl_break();
          if (k.kind == web::PageKey::FullScreen) vistrel_page_full_screen();
          break;
        }
        case kMouseLeft:
          sink.mouse_press(0);
          break;
        case kMouseRight:
          sink.mouse_press(1);
          break;
        case kBreak:
          sink.ctrl_break();
          break;
        default:
          break;
      }
    }
  }

 private:
  web::RgbaPicture rgba_;
};

}  // namespace

std::unique_ptr<Screen> MakePageScreen() {
  return std::make_unique<PageScreen>();
}

}  // namespace vistrel::host
