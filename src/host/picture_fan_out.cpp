#include "host/picture_fan_out.h"

namespace vistrel::host {

void PictureFanOut::graphics_mode(uint16_t width, uint16_t height) {
  if (screen_) screen_->open(width, height);
}

void PictureFanOut::text_mode(uint64_t time_ns) {
  if (export_) export_->blank(time_ns);
  if (screen_) screen_->close();
}

void PictureFanOut::picture(const Picture& picture, uint64_t time_ns) {
  // The window first: a capture or an export that fails ends the run with the picture seen.
  if (screen_) screen_->show(picture);
  if (frames_) frames_->write(picture, time_ns);
  if (export_) export_->add(picture, time_ns);
}

void PictureFanOut::title(const std::string& item) {
  if (screen_) screen_->set_title(item);
}

}  // namespace vistrel::host
