#include "platform/display_adapter.h"

#include <algorithm>

#include "platform/display_adapter_vga.h"
#include "platform/vga_picture.h"

namespace vistrel::platform {

namespace {
constexpr uint32_t WINDOW_LINEAR = 0xA0000;
// With the real clock, a program spinning on the status register sleeps this long before the
// next change; closer to it, it spins, so that it still sees the change on time.
constexpr uint64_t SPIN_BEFORE_CHANGE_NS = 1'000'000;
constexpr uint32_t READS_BEFORE_IDLE = 64;
}  // namespace

VgaAdapter::VgaAdapter(Pc& pc, const host::Options& options, host::Clock& clock,
                       host::PictureOutput* output)
    : pc_(pc),
      clock_(clock),
      card_(VideoBios::MemoryNeeded(VideoBios::ModeList(options))),
      bios_(
          pc, card_, options, clock, VideoBios::ModeList(options), [this] { take_owed_picture(); },
          [this] { on_mode_set(); }),
      output_(output),
      takes_pictures_(output && output->takes_pictures()),
      takes_indices_(output && output->takes_indices()),
      shows_titles_(output && output->shows_titles()),
      last_tick_ns_(clock.now_ns()),
      shown_(takes_indices_, !output || output->takes_rgb()) {
  card_.status.set_signal(options.retrace);
  card_.status.set_sticky(!clock.is_virtual());
  pc_.map_moving_region(WINDOW_LINEAR, VideoMemory::WINDOW_SIZE, card_.memory.window_at(),
                        "video memory window");
  std::shared_ptr<bool> alive = alive_;
  pc_.map_ports(
      0x3C0, 0x3DF,
      [this, alive](uint16_t port) { return *alive ? read_port(port) : uint8_t(0xFF); },
      [this, alive](uint16_t port, uint8_t value) {
        if (*alive) card_.out(port, value);
      });
  pc_.set_port_write_block(0x3C0, 0x3DF,
                           [this, alive](uint16_t port, const uint8_t* values, uint32_t count) {
                             if (*alive) card_.out_block(port, values, count);
                           });
  pc_.set_port_steady(0x3C0, 0x3DF, [this, alive](uint16_t port) -> uint64_t {
    if (!*alive || port != 0x3DA) return 0;
    return card_.status.steady_until(clock_.now_ns());
  });
  pc_.add_access_hook(
      [this, alive] {
        if (*alive) tick();
      },
      [this, alive]() -> uint64_t {
        if (!*alive) return UINT64_MAX;
        const uint64_t now = clock_.now_ns();
        return next_event_ns_ > now ? next_event_ns_ - now : 0;
      });

  // The primary display as the BIOS found it: bits 4-5 of the equipment byte, and its text mode.
  if (uint8_t* equipment = pc_.pointer(0x40, 0x10)) {
    *equipment = uint8_t((*equipment & 0xCF) | (options.mono ? 0x30 : 0x20));
  }
  bios_.set_vga_mode(options.mono ? 0x07 : 0x03, true);
}

VgaAdapter::~VgaAdapter() {
  *alive_ = false;
  pc_.unmap_region(WINDOW_LINEAR);
}

void VgaAdapter::pump(host::InputSink&) {
  // A program that draws and then waits (a hold, a pause for a key) makes no access while the
  // beam starts the field that shows what it drew: that picture is taken here, or it would
  // wait for the end of the hold.
  tick();
}

void VgaAdapter::item_opened(const std::string& name) {
  if (!shows_titles_) return;
  // The title shows the file's own name, not the folders the show found it in.
  const size_t slash = name.find_last_of("/\\:");
  pending_title_ = slash == std::string::npos ? name : name.substr(slash + 1);
  card_.flush();
  if (!TakeVisibleIndices(card_, title_indices_)) title_indices_ = host::Picture{};
}

void VgaAdapter::take_title() {
  title_indices_ = host::Picture{};
  if (pending_title_.empty()) return;
  output_->title(pending_title_);
  pending_title_.clear();
}

uint8_t VgaAdapter::read_port(uint16_t port) {
  const uint64_t now = clock_.now_ns();
  const uint8_t value = card_.in(port, now);
  if (port != 0x3DA || clock_.is_virtual()) return value;
  if (value != last_status_) {
    last_status_ = value;
    same_status_reads_ = 0;
  } else if (++same_status_reads_ >= READS_BEFORE_IDLE) {
    same_status_reads_ = 0;
    if (card_.status.next_change(now) - now > SPIN_BEFORE_CHANGE_NS) clock_.idle();
  }
  return value;
}

void VgaAdapter::tick() {
  // Runs on every access to the PC: nothing to do before the next retrace or field is due.
  const uint64_t now = clock_.now_ns();
  if (now < next_event_ns_) return;
  // The retraces and fields that fell due since the last access, in their order. The program
  // did nothing between them, so once a retrace has taken over the start address and a field
  // has shown the result, the ones after them show the same: a jump of time (a delay) is seen
  // at its first field, and that is when its picture is stamped.
  const VgaInputStatus& status = card_.status;
  uint64_t t = last_tick_ns_;
  for (int seen = 0; seen < 4; ++seen) {
    const uint64_t retrace = status.next_start_after(t);
    const uint64_t field = status.next_field_after(t);
    t = std::min(retrace, field);
    if (t > now) break;
    if (retrace < field) {
      card_.latch_start();
    } else {
      field_shown_ = true;
      on_field(field);
    }
  }
  // Drawing the window or writing a PNG takes real time, during which the program cannot change
  // the picture: the retraces that passed meanwhile have nothing new to show. Counting from
  // before that work would take the next picture in the middle of the program's next step (half
  // a palette written), a picture the emulated clock never shows.
  const uint64_t after = clock_.now_ns();
  last_tick_ns_ = after;
  next_event_ns_ = std::min(status.next_start_after(after), status.next_field_after(after));
}

bool VgaAdapter::picture(host::Picture& out) {
  card_.flush();
  return TakeVisiblePicture(card_, out);
}

void VgaAdapter::on_field(uint64_t at_ns) {
  if (!takes_pictures_) return;
  if (!card_.mode.graphics()) return;
  card_.flush();
  hand_on(at_ns);
}

void VgaAdapter::hand_on(uint64_t at_ns) {
  if (!card_.picture_dirty && shown_.taken()) return;
  card_.picture_dirty = false;
  const bool memory_changed = card_.memory_dirty;
  card_.memory_dirty = false;
  if (!shown_.update(card_, memory_changed)) return;
  // The title changes with the first picture of the new item that reaches the screen, not
  // while the previous item's picture is still the one shown (a palette change alone belongs
  // to it: the last picture fading out while the next item loads).
  if (!pending_title_.empty()) {
    TakeVisibleIndices(card_, scratch_);
    if (scratch_ != title_indices_) take_title();
  }
  output_->picture(shown_.picture(), at_ns);
}

void VgaAdapter::take_owed_picture() {
  // What was drawn since the last field reaches the screen with the field under way; a mode
  // set or the end of the run must not lose it, or the last frame of a movie that ends the run
  // would never be seen. Before the first field of a mode there is no field under way: what
  // was drawn between two mode sets in quick succession was never on the screen.
  tick();
  if (!field_shown_) return;
  if (!takes_pictures_) return;
  if (!card_.mode.graphics()) return;
  card_.flush();
  hand_on(clock_.now_ns());
}

void VgaAdapter::on_mode_set() {
  // The frame timing starts again with the new mode.
  last_tick_ns_ = clock_.now_ns();
  next_event_ns_ = 0;
  field_shown_ = false;
  if (card_.mode.graphics()) {
    take_title();
    if (output_) output_->graphics_mode(card_.mode.width, card_.mode.height);
  } else {
    if (output_) output_->text_mode(last_tick_ns_);
    shown_.clear();
  }
}

std::unique_ptr<DisplayAdapter> AttachDisplayAdapter(Pc& pc, const host::Options& options,
                                                     host::Clock& clock,
                                                     host::PictureOutput& output) {
  return std::make_unique<VgaAdapter>(pc, options, clock, &output);
}

}  // namespace vistrel::platform
