#pragma once
// The VGA/VESA adapter behind AttachDisplayAdapter: the card, its BIOS, and the link to the
// host's picture output. Tests build it directly to reach the card.
#include <memory>

#include "host/picture.h"
#include "host/picture_output.h"
#include "platform/display_adapter.h"
#include "platform/kept_picture.h"
#include "platform/vga_card.h"
#include "platform/video_bios.h"

namespace vistrel::platform {

class VgaAdapter : public DisplayAdapter {
 public:
  // `output` may be null (nothing takes pictures); it outlives the adapter.
  VgaAdapter(Pc& pc, const host::Options& options, host::Clock& clock, host::PictureOutput* output);
  ~VgaAdapter() override;

  void pump(host::InputSink& sink) override;
  void item_opened(const std::string& name) override;
  void take_owed_picture() override;

  // Does the retrace and field work that fell due since the last access (runs on every access
  // to the PC).
  void tick();
  // The picture as the display shows it now; false in text mode.
  bool picture(host::Picture& out);

  VgaCard& card() { return card_; }
  VideoBios& bios() { return bios_; }

 private:
  uint8_t read_port(uint16_t port);
  // The beam starts showing a field: its picture, as the card holds it now, is stamped `at_ns`.
  void on_field(uint64_t at_ns);
  // Hands the picture to the host when it changed.
  void hand_on(uint64_t at_ns);
  void on_mode_set();
  void take_title();

  Pc& pc_;
  host::Clock& clock_;
  VgaCard card_;
  VideoBios bios_;
  host::PictureOutput* output_;
  bool takes_pictures_;  // the output takes them
  bool takes_indices_;   // with their colour registers and palette
  bool shows_titles_;    // the output names the item on the screen
  uint64_t last_tick_ns_;
  uint64_t next_event_ns_ = 0;
  bool field_shown_ = false;  // a field of the present mode has reached the screen
  KeptPicture shown_;         // the picture last taken; none after text mode
  host::Picture scratch_;
  uint8_t last_status_ = 0;
  // The PC keeps the port and access handlers for its whole life; they check this so that an
  // adapter torn down before its PC is never reached.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  uint32_t same_status_reads_ = 0;
  std::string pending_title_;  // the item opened but not yet on the screen
  // What video memory put on the screen when the item was opened (see TakeVisibleIndices):
  // its name goes up with the first picture whose pixels differ from these, so that palette
  // changes alone (the last picture fading out) and drawing the screen does not show yet
  // (under a black palette for a fade-in, or past the visible screen) keep the title.
  host::Picture title_indices_;
};

}  // namespace vistrel::platform
