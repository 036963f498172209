/*
 * Holds the command-line options as constant data, so that reading and describing an option draw
 * on the same row. The type in a row's last place decides how the value is read: a Flag,
 * WholeNumber, File or KeyEvents names the Options member to fill, while an OwnValue hands the
 * text to a Parse function that may fill several. ParseOptions looks rows up by name, and Usage
 * prints them in table order.
 */
#include "host/option_table.h"

#include "host/export/export.h"
#include "host/option_values.h"

namespace vistrel::host {

namespace {

// The far heap lies between the low memory (first 64 KiB) and video memory at A0000h.
constexpr uint32_t kMaxDosKib = 576;
// Expanded memory is counted in 16 KiB pages with a 16-bit page count.
constexpr uint32_t kMaxEmsKib = 65535u * 16;
// 4 GiB counted in KiB, 4194304.
constexpr uint32_t kMaxXmsKib = 4u * 1024 * 1024;
// The bank window granularities a VESA BIOS reports, largest first.
constexpr uint32_t kGranularities[] = {64, 16, 4, 1};
// A thumbnail smaller than this shows nothing; a larger one is no thumbnail.
constexpr uint32_t kMinThumbnail = 8;
constexpr uint32_t kMaxThumbnail = 1024;

// The `fits` test of --frames: it refuses just the empty value of --frames= and does not ask
// whether the folder exists.
bool AnyName(std::string_view value) {
  return !value.empty();
}
// Completes the refusal after the option's name: --frames needs a directory.
std::string ADirectory() {
  return "a directory";
}
// A name ending in one of the formats the export writes (any case).
bool AnExportName(std::string_view value) {
  return IsExportFormat(value);
}
// A function rather than fixed text, because ExportFormats supplies the list of endings when the
// refusal is worded.
std::string AnExportNameWanted() {
  return "a file name ending in one of " + ExportFormats();
}

// Defaults quoted in the help are plain text; the real ones are the initial values in Options, so
// change both together. A minimum above 0 keeps 0 free to mark an option as not given:
// --export-scale, --scale and --thumbnail cannot be set to 0 by hand. For --granularity the range
// 1 to 64 is tested before the list, so a larger entry in kGranularities needs a larger maximum
// too.
const OptionRow kRows[] = {
    {"--headless", "", "no window", Flag{&Options::headless}},
    {"--virtual-clock", "", "emulated time: deterministic, as fast as possible",
     Flag{&Options::virtual_clock}},
    {"--keys", "LIST",
     "scripted input, comma-separated SECONDS:KEY in emulated seconds;\n"
     "KEY is Enter, Space, Esc, Backspace, Left, Right, CtrlH, CtrlM,\n"
     "CtrlC, CtrlBreak, MouseLeft, MouseRight or one printable character",
     KeyEvents{&Options::keys}},
    {"--frames", "DIR", "write every changed picture as DIR/NNNNNN.png and DIR/frames.log",
     File{&Options::frames_dir, AnyName, ADirectory}},
    {"--export", "FILE",
     "write everything the run shows, with its timing, as one\n"
     "animated GIF (.gif), lossless animated WebP (.webp) or video\n"
     "(.mp4, .mkv, .webm)",
     File{&Options::export_file, AnExportName, AnExportNameWanted}},
    {"--export-scale", "N", "a video's pixels as N x N blocks (default 1)",
     WholeNumber{&Options::export_scale, 1, 8, "must be a whole number"}},
    {"--export-quality", "Q", "a video's quality: lossy (default) or lossless (.webm)",
     OwnValue{ParseExportQuality}},
    {"--export-from-start", "",
     "the export starts with the run's first picture, black or not\n"
     "(by default with the first that is not all black)",
     Flag{&Options::export_from_start}},
    {"--stop-after", "SECONDS",
     "end the run after SECONDS of its clock, as if the show had\n"
     "ended there by itself",
     OwnValue{ParseStopAfter}},
    {"--ems", "KIB", "free expanded memory, 0 for no EMS driver (default 65536)",
     SizeInKib(&Options::ems_kib, kMaxEmsKib)},
    {"--xms", "KIB",
     "largest free extended memory block, 0 for no XMS driver\n"
     "(default 65536)",
     SizeInKib(&Options::xms_kib, kMaxXmsKib)},
    {"--dos", "KIB", "free conventional memory at start, at most 576 (default 560)",
     SizeInKib(&Options::dos_kib, kMaxDosKib)},
    {"--vesa", "LIST",
     "the VESA BIOS's 256-colour modes, e.g. 640x480,800x600, or none\n"
     "(default 640x400,640x480,800x600,1024x768,1280x1024)",
     OwnValue{ParseVesa}},
    {"--granularity", "KIB", "bank window granularity: 64, 16, 4 or 1 (default 64)",
     WholeNumber{&Options::granularity_kib, 1, 64, "must be", kGranularities}},
    {"--no-mouse", "", "no mouse driver", Flag{&Options::mouse, false}},
    {"--mono", "", "the primary display is monochrome", Flag{&Options::mono}},
    {"--no-retrace", "", "the retrace bit never changes", Flag{&Options::retrace, false}},
    {"--scale", "N", "window size as a multiple of the picture",
     WholeNumber{&Options::scale, 1, 16, "must be a whole number"}},
    {"--fullscreen", "", "full-screen window", Flag{&Options::fullscreen}},
    {"--drive", "L:DIR",
     "DOS drive L: is the folder DIR: L:\\ANIM\\X.FLC opens\n"
     "DIR/ANIM/X.FLC (repeatable)",
     OwnValue{ParseDrive}},
    {"--info", "",
     "describe each FILE (kind, size, frames, timing, chunks, memory,\n"
     "problems) without playing it; exit status as playing would end",
     Flag{&Options::info}},
    {"--json", "", "with --info: one JSON document for the run", Flag{&Options::json}},
    {"--thumbnail", "SIZE",
     "FILE OUT.png: the first picture of FILE fitted to SIZE x SIZE,\n"
     "4:3, written as OUT.png; no window",
     WholeNumber{&Options::thumbnail_size, kMinThumbnail, kMaxThumbnail, "needs a size in pixels"}},
    {"--help", "", "this text", Flag{&Options::help}},
    {"--version", "", "the version", Flag{&Options::version}},
};

}  // namespace

// The view is over an array with static lifetime, so row pointers taken from it stay valid for the
// whole run.
std::span<const OptionRow> OptionTable() {
  return kRows;
}

}  // namespace vistrel::host
