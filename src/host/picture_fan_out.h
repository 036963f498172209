#pragma once
// The one place the display's pictures leave the emulated PC: each goes to the screen, the
// frame capture and the export the flavour assembled, any of which may be missing.
#include "host/export/export.h"
#include "host/frame_capture.h"
#include "host/picture_output.h"
#include "host/screen.h"

namespace vistrel::host {

class PictureFanOut : public PictureOutput {
 public:
  // None of them is owned.
  PictureFanOut(Screen* screen, FrameCapture* frames, Export* exporter)
      : screen_(screen), frames_(frames), export_(exporter) {}

  bool takes_pictures() const override { return screen_ || frames_ || export_; }
  bool takes_indices() const override {
    return (screen_ && screen_->takes_indices()) || (frames_ && frames_->takes_indices());
  }
  // The exports write RGB; the frames write it unless they only hash the pictures.
  bool takes_rgb() const override {
    return (screen_ && screen_->takes_rgb()) || (frames_ && frames_->takes_rgb()) || export_;
  }
  bool shows_titles() const override { return screen_ != nullptr; }
  void graphics_mode(uint16_t width, uint16_t height) override;
  void text_mode(uint64_t time_ns) override;
  void picture(const Picture& picture, uint64_t time_ns) override;
  void title(const std::string& item) override;

 private:
  Screen* screen_;
  FrameCapture* frames_;
  Export* export_;
};

}  // namespace vistrel::host
