/*
 * Turns the leading -- arguments into Options and supplies the help text. ParseOptions splits each
 * argument at its first =, tries the flag table, then the size table, then the options handled one
 * by one, passing longer values to the Parse helpers above it. A failure ends the parse at once
 * with a message in `error`; options read before it have already been written to `out`, while
 * first_program_arg is set only on success. Rules that span several options are checked after the
 * loop, so they do not depend on the order given.
 */
#include "host/options.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "host/export/export.h"
#include "host/key_codes.h"

namespace vistrel::host {

namespace {

// The far heap lies between the low memory (first 64 KiB) and video memory at A0000h.
constexpr uint32_t kMaxDosKib = 576;
// Expanded memory is counted in 16 KiB pages with a 16-bit page count.
constexpr uint32_t kMaxEmsKib = 65535u * 16;
// 4 GiB counted in KiB, 4194304, which still fits the 32-bit field.
constexpr uint32_t kMaxXmsKib = 4u * 1024 * 1024;

// Takes decimal digits only, with no sign, space or suffix, and leaves `out` alone on failure.
bool ParseUnsigned(std::string_view text, uint32_t max, uint32_t& out) {
  if (text.empty()) return false;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing text: for "12k" from_chars stops at the k. Because the value is
  // read in 64 bits, 4294967296 is compared with `max` as it is instead of wrapping to 0.
  if (ec != std::errc() || end != text.data() + text.size() || value > max) return false;
  out = uint32_t(value);
  return true;
}

bool ParseSeconds(std::string_view text, double& out) {
  // Plain decimal: digits with an optional fraction.
  if (text.empty()) return false;
  size_t dots = 0;
  for (char c : text) {
    if (c == '.') {
      ++dots;
    } else if (c < '0' || c > '9') {
      return false;
    }
  }
  // "5." and ".5" pass, while "1.2.3" and a lone dot do not. The loop has already refused signs,
  // exponents and words such as "inf", which strtod would accept.
  if (dots > 1 || text == ".") return false;
  // strtod needs a terminating zero, which a view into a longer list does not have, hence the
  // copy.
  out = std::strtod(std::string(text).c_str(), nullptr);
  // A very long run of digits overflows to infinity and is refused here.
  return std::isfinite(out);
}

// `code` matters for ScriptedKind::Key; the mouse and break entries carry 0.
struct NamedKey {
  std::string_view name;
  ScriptedKind kind;
  uint16_t code;
};
constexpr NamedKey kNamedKeys[] = {
    {"Enter", ScriptedKind::Key, KEY_ENTER},   {"Space", ScriptedKind::Key, KEY_SPACE},
    {"Esc", ScriptedKind::Key, KEY_ESC},       {"Backspace", ScriptedKind::Key, KEY_BACKSPACE},
    {"Left", ScriptedKind::Key, KEY_LEFT},     {"Right", ScriptedKind::Key, KEY_RIGHT},
    {"CtrlH", ScriptedKind::Key, KEY_CTRL_H},  {"CtrlM", ScriptedKind::Key, KEY_CTRL_M},
    {"CtrlC", ScriptedKind::CtrlC, 0},         {"CtrlBreak", ScriptedKind::CtrlBreak, 0},
    {"MouseLeft", ScriptedKind::MouseLeft, 0}, {"MouseRight", ScriptedKind::MouseRight, 0},
};

// Names match by exact case, so "enter" is unknown. A single character goes through the US
// keyboard rows: "a" gives 0x1E61, scan code 1Eh and ASCII 61h. `event` is changed only on
// success.
bool ParseKey(std::string_view name, ScriptedEvent& event) {
  for (const NamedKey& k : kNamedKeys) {
    if (name == k.name) {
      event.kind = k.kind;
      event.key = k.code;
      return true;
    }
  }
  if (name.size() == 1) {
    if (auto code = KeyCodeOfChar(name[0])) {
      event.kind = ScriptedKind::Key;
      event.key = *code;
      return true;
    }
  }
  return false;
}

// SECONDS:KEY,SECONDS:KEY,... where KEY may itself be a comma.
bool ParseKeys(std::string_view list, std::vector<ScriptedEvent>& out, std::string& error) {
  size_t pos = 0;
  // In "1:a,2.5:Enter" the first round reads time "1" and key "a" and moves pos to 4, where "2.5"
  // begins. The <= lets an empty list, or the end after a trailing comma, enter once more and fail
  // for want of a colon.
  while (pos <= list.size()) {
    size_t colon = list.find(':', pos);
    if (colon == std::string_view::npos) {
      error = "--keys: expected SECONDS:KEY in '" + std::string(list.substr(pos)) + "'";
      return false;
    }
    ScriptedEvent event;
    if (!ParseSeconds(list.substr(pos, colon - pos), event.seconds)) {
      error = "--keys: bad time '" + std::string(list.substr(pos, colon - pos)) + "'";
      return false;
    }
    size_t key_start = colon + 1;
    // The search skips the key's first character so that a comma can be a key: "1:,,2:a" gives ","
    // and then "a". With nothing after the colon the key is empty and ParseKey refuses it.
    size_t key_end = list.find(',', key_start == list.size() ? key_start : key_start + 1);
    if (key_end == std::string_view::npos) key_end = list.size();
    std::string_view key = list.substr(key_start, key_end - key_start);
    if (!ParseKey(key, event)) {
      error = "--keys: unknown key '" + std::string(key) + "'";
      return false;
    }
    // Events keep the order of the list and their times are not compared; a second --keys adds to
    // the first.
    out.push_back(event);
    if (key_end == list.size()) break;
    pos = key_end + 1;
  }
  return true;
}

bool ParseVesa(std::string_view list, Options& out, std::string& error) {
  // The list replaces the default modes, and those of an earlier --vesa, instead of adding to
  // them.
  out.vesa_modes.clear();
  if (list == "none") {
    out.vesa = false;
    return true;
  }
  out.vesa = true;
  size_t pos = 0;
  while (true) {
    size_t comma = list.find(',', pos);
    std::string_view item =
        list.substr(pos, comma == std::string_view::npos ? list.npos : comma - pos);
    size_t x = item.find('x');
    uint32_t w = 0, h = 0;
    // The split is at the first x, so "640x480x2" leaves "480x2", which ParseUnsigned refuses. An
    // empty item, as after a trailing comma, has no x and fails too. The limit of 65535 keeps the
    // casts to uint16_t below exact.
    if (x == std::string_view::npos || !ParseUnsigned(item.substr(0, x), 65535, w) ||
        !ParseUnsigned(item.substr(x + 1), 65535, h) || w == 0 || h == 0) {
      error = "--vesa: bad mode '" + std::string(item) + "' (expected WIDTHxHEIGHT or none)";
      return false;
    }
    out.vesa_modes.push_back({uint16_t(w), uint16_t(h)});
    if (comma == std::string_view::npos) return true;
    pos = comma + 1;
  }
}

// L:DIR, an existing folder for a drive not given before.
bool ParseDrive(std::string_view value, Options& out, std::string& error) {
  char letter = value.empty() ? '\0' : value[0];
  // Folding to upper case makes c: and C: the same map key, so giving both counts as giving the
  // drive twice.
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  if (value.size() < 3 || letter < 'A' || letter > 'Z' || value[1] != ':') {
    error = "--drive needs LETTER:DIR, e.g. --drive=C:/home/me/dos";
    return false;
  }
  std::string dir(value.substr(2));
  std::error_code ec;
  // With the error_code overload a path that cannot be examined yields false instead of an
  // exception, and gets the same message as a plain file.
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "--drive=" + std::string(value) + ": " + dir + " is not a folder";
    return false;
  }
  // emplace does not overwrite, so the folder given first stays in the map when a repeat is
  // refused.
  if (!out.drives.emplace(letter, dir).second) {
    error = std::string("--drive: drive ") + letter + ": is given twice";
    return false;
  }
  return true;
}

// A name ending in one of the formats the export writes (any case).
bool ParseExport(std::string_view value, Options& out, std::string& error) {
  if (!IsExportFormat(value)) {
    error = "--export needs a file name ending in one of " + ExportFormats();
    return false;
  }
  out.export_file = std::string(value);
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& out, int& first_program_arg, std::string& error) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A plain name or an argument with a single dash ends the host options and is left for the
    // program.
    if (!arg.starts_with("--")) break;
    if (arg == "--") {
      // The bare -- is consumed, so the program's own first argument may itself start with --.
      ++i;
      break;
    }
    size_t eq = arg.find('=');
    std::string_view name = arg.substr(0, eq);
    // Tells "--frames=" (an empty value) from "--frames" (no value); `value` is empty in both
    // cases.
    bool has_value = eq != std::string_view::npos;
    std::string_view value = has_value ? arg.substr(eq + 1) : std::string_view();

    // A switch that takes no value: the member it sets and what it sets it to. The --no- options
    // store false in a member that is true by default.
    struct Flag {
      std::string_view name;
      bool Options::*field;
      bool set_to;
    };
    static constexpr Flag kFlags[] = {
        {"--headless", &Options::headless, true},
        {"--virtual-clock", &Options::virtual_clock, true},
        {"--no-mouse", &Options::mouse, false},
        {"--mono", &Options::mono, true},
        {"--no-retrace", &Options::retrace, false},
        {"--fullscreen", &Options::fullscreen, true},
        {"--help", &Options::help, true},
        {"--version", &Options::version, true},
    };
    bool matched = false;
    for (const Flag& f : kFlags) {
      if (name == f.name) {
        if (has_value) {
          error = std::string(name) + " takes no value";
          return false;
        }
        out.*f.field = f.set_to;
        matched = true;
      }
    }
    if (matched) continue;

    struct Sized {
      std::string_view name;
      uint32_t Options::*field;
      uint32_t max;
    };
    // Each limit serves both the check and the error message. A missing value arrives as empty
    // text, so a bare --ems fails with the size message; 0 is accepted.
    static constexpr Sized kSizes[] = {
        {"--ems", &Options::ems_kib, kMaxEmsKib},
        {"--xms", &Options::xms_kib, kMaxXmsKib},
        {"--dos", &Options::dos_kib, kMaxDosKib},
    };
    for (const Sized& s : kSizes) {
      if (name == s.name) {
        if (!ParseUnsigned(value, s.max, out.*s.field)) {
          error = std::string(name) + " needs a size in KiB from 0 to " + std::to_string(s.max);
          return false;
        }
        matched = true;
      }
    }
    if (matched) continue;

    // The options below all take a value after =, so a bare --keys stops here and is reported as
    // unknown.
    if (!has_value) {
      error = "unknown option " + std::string(arg);
      return false;
    }
    if (name == "--keys") {
      if (!ParseKeys(value, out.keys, error)) return false;
    } else if (name == "--frames") {
      if (value.empty()) {
        error = "--frames needs a directory";
        return false;
      }
      out.frames_dir = std::string(value);
    } else if (name == "--drive") {
      if (!ParseDrive(value, out, error)) return false;
    } else if (name == "--export") {
      if (!ParseExport(value, out, error)) return false;
    } else if (name == "--export-scale") {
      uint32_t s = 0;
      // 0 is refused by itself because in Options it means that no scale was chosen; the maximum
      // of 8 also keeps the cast to int exact.
      if (!ParseUnsigned(value, 8, s) || s == 0) {
        error = "--export-scale must be a whole number from 1 to 8";
        return false;
      }
      out.export_scale = int(s);
    } else if (name == "--export-quality") {
      if (value != "lossless" && value != "lossy") {
        error = "--export-quality must be lossy or lossless";
        return false;
      }
      out.export_lossless = value == "lossless";
    } else if (name == "--stop-after") {
      double seconds = 0;
      // "0" and "0.0" are valid for ParseSeconds, which --keys needs for events at the start, so
      // zero has to be refused here.
      if (!ParseSeconds(value, seconds) || !(seconds > 0)) {
        error = "--stop-after needs a number of seconds above 0";
        return false;
      }
      out.stop_after_seconds = seconds;
    } else if (name == "--vesa") {
      if (!ParseVesa(value, out, error)) return false;
    } else if (name == "--granularity") {
      uint32_t g = 0;
      if (!ParseUnsigned(value, 64, g) || (g != 64 && g != 16 && g != 4 && g != 1)) {
        error = "--granularity must be 64, 16, 4 or 1";
        return false;
      }
      out.granularity_kib = g;
    } else if (name == "--scale") {
      uint32_t s = 0;
      // As with --export-scale, 0 is kept for the default, which fits the window to the desktop.
      if (!ParseUnsigned(value, 16, s) || s == 0) {
        error = "--scale must be a whole number from 1 to 16";
        return false;
      }
      out.scale = int(s);
    } else {
      error = "unknown option " + std::string(name);
      return false;
    }
  }
  // Checked only now so that --export-scale may stand before --export. export_file is tested first
  // because it may hold no value.
  if ((out.export_scale != 0 || out.export_lossless) &&
      !(out.export_file && IsVideoExport(*out.export_file))) {
    error = "--export-scale and --export-quality need --export=FILE ending in one of " +
            VideoExportFormats();
    return false;
  }
  // Equals argc when nothing follows the host options.
  first_program_arg = i;
  return true;
}

// The defaults and limits in this text are written out by hand; they must change together with the
// initial values in Options, kMaxDosKib and the checks in ParseOptions.
std::string Usage() {
  return "Usage: vistrel [HOST OPTIONS] [FILE [PARAMETERS]]\n"
         "\n"
         "Host options (they come first; the first argument not starting with -- begins the\n"
         "program's own command line):\n"
         "  --headless           no window\n"
         "  --virtual-clock      emulated time: deterministic, as fast as possible\n"
         "  --keys=LIST          scripted input, comma-separated SECONDS:KEY in emulated seconds;\n"
         "                       KEY is Enter, Space, Esc, Backspace, Left, Right, CtrlH, CtrlM,\n"
         "                       CtrlC, CtrlBreak, MouseLeft, MouseRight or one printable "
         "character\n"
         "  --frames=DIR         write every changed picture as DIR/NNNNNN.png and DIR/frames.log\n"
         "  --export=FILE        write everything the run shows, with its timing, as one\n"
         "                       animated GIF (.gif), lossless animated WebP (.webp) or video\n"
         "                       (.mp4, .mkv, .webm)\n"
         "  --export-scale=N     a video's pixels as N x N blocks (default 2 below 400 lines,\n"
         "                       else 1)\n"
         "  --export-quality=Q   a video's quality: lossy (default) or lossless\n"
         "  --stop-after=SECONDS end the run after SECONDS of its clock, as if the show had\n"
         "                       ended there by itself\n"
         "  --ems=KIB            free expanded memory, 0 for no EMS driver (default 65536)\n"
         "  --xms=KIB            largest free extended memory block, 0 for no XMS driver\n"
         "                       (default 65536)\n"
         "  --dos=KIB            free conventional memory at start, at most 576 (default 560)\n"
         "  --vesa=LIST          the VESA BIOS's 256-colour modes, e.g. 640x480,800x600, or none\n"
         "                       (default 640x400,640x480,800x600,1024x768,1280x1024)\n"
         "  --granularity=KIB    bank window granularity: 64, 16, 4 or 1 (default 64)\n"
         "  --no-mouse           no mouse driver\n"
         "  --mono               the primary display is monochrome\n"
         "  --no-retrace         the retrace bit never changes\n"
         "  --scale=N            window size as a multiple of the picture\n"
         "  --fullscreen         full-screen window\n"
         "  --drive=L:DIR        DOS drive L: is the folder DIR: L:\\ANIM\\X.FLC opens\n"
         "                       DIR/ANIM/X.FLC (repeatable)\n"
         "  --info               describe each FILE (kind, size, frames, timing, chunks, memory,\n"
         "                       problems) without playing it; exit status as playing would end\n"
         "  --json               with --info: one JSON document for the run\n"
         "  --thumbnail=SIZE     FILE OUT.png: the first picture of FILE fitted to SIZE x SIZE,\n"
         "                       4:3, written as OUT.png; no window\n"
         "  --help               this text\n"
         "  --version            the version\n";
}

}  // namespace vistrel::host
