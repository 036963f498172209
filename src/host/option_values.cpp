/*
 * Turns the text after an option's '=' into typed values. The Parse functions that take Options
 * are reached through the OwnValue rows of the option table; ParseKeys and ParseUnsigned are
 * called while options are read by kind. ParseUnsigned and ParseSeconds only answer yes or no, and
 * their callers word the refusal. The others put a message in `error` whenever they return false.
 */
#include "host/option_values.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "host/key_codes.h"

namespace vistrel::host {

// `out` is written only on success.
bool ParseUnsigned(std::string_view text, uint32_t max, uint32_t& out) {
  if (text.empty()) return false;
  uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing text such as 64k. Comparing in 64 bits before narrowing matters:
  // 4294967297 would otherwise become 1.
  if (ec != std::errc() || end != text.data() + text.size() || value > max) return false;
  out = uint32_t(value);
  return true;
}

namespace {

// Accepts 5, 5. and .5, but no sign, exponent, inf or nan, all of which strtod alone would take.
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
  if (dots > 1 || text == ".") return false;
  // strtod needs a terminated string, which a view into the list does not give. A run of digits
  // too long for a double comes back infinite and is refused below.
  out = std::strtod(std::string(text).c_str(), nullptr);
  return std::isfinite(out);
}

struct NamedKey {
  std::string_view name;
  ScriptedKind kind;
  uint16_t code;
};
// Names match exactly, case included. The code is 0 for every kind other than Key.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", ScriptedKind::Key, KEY_ENTER},   {"Space", ScriptedKind::Key, KEY_SPACE},
    {"Esc", ScriptedKind::Key, KEY_ESC},       {"Backspace", ScriptedKind::Key, KEY_BACKSPACE},
    {"Left", ScriptedKind::Key, KEY_LEFT},     {"Right", ScriptedKind::Key, KEY_RIGHT},
    {"CtrlH", ScriptedKind::Key, KEY_CTRL_H},  {"CtrlM", ScriptedKind::Key, KEY_CTRL_M},
    {"CtrlC", ScriptedKind::CtrlC, 0},         {"CtrlBreak", ScriptedKind::CtrlBreak, 0},
    {"MouseLeft", ScriptedKind::MouseLeft, 0}, {"MouseRight", ScriptedKind::MouseRight, 0},
};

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

}  // namespace

// KEY may itself be a comma.
bool ParseKeys(std::string_view list, std::vector<ScriptedEvent>& out, std::string& error) {
  size_t pos = 0;
  // After a trailing comma pos equals the list's size. Going round once more then finds no colon
  // and refuses the list, as it does an empty one.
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
    // The search skips the key's first character so that a comma can be the key: in 1:,,2:a the
    // key starts at 2, the search from 3 finds the separator at 3, and the next item starts at 4.
    // With nothing after the colon the key is empty and refused below.
    size_t key_end = list.find(',', key_start == list.size() ? key_start : key_start + 1);
    if (key_end == std::string_view::npos) key_end = list.size();
    std::string_view key = list.substr(key_start, key_end - key_start);
    if (!ParseKey(key, event)) {
      error = "--keys: unknown key '" + std::string(key) + "'";
      return false;
    }
    out.push_back(event);
    if (key_end == list.size()) break;
    pos = key_end + 1;
  }
  return true;
}

bool ParseVesa(std::string_view list, Options& out, std::string& error) {
  // A list replaces the default modes, and a later --vesa replaces an earlier one.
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
    // Splits at the first x, so 640x480x8 leaves 480x8 as the height, which ParseUnsigned refuses.
    // The limit 65535 is what VesaMode's 16-bit fields hold.
    size_t x = item.find('x');
    uint32_t w = 0, h = 0;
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
  // Upper case is the form Options::drives is keyed by; it also makes c: and C: count as the same
  // drive.
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  if (value.size() < 3 || letter < 'A' || letter > 'Z' || value[1] != ':') {
    error = "--drive needs LETTER:DIR, e.g. --drive=C:/home/me/dos";
    return false;
  }
  std::string dir(value.substr(2));
  std::error_code ec;
  // With an error code passed, a path that cannot be examined gives false instead of an exception.
  if (!std::filesystem::is_directory(dir, ec)) {
    error = "--drive=" + std::string(value) + ": " + dir + " is not a folder";
    return false;
  }
  // emplace leaves an existing entry alone, so the first folder stays when a letter comes twice.
  if (!out.drives.emplace(letter, dir).second) {
    error = std::string("--drive: drive ") + letter + ": is given twice";
    return false;
  }
  return true;
}

bool ParseExportQuality(std::string_view value, Options& out, std::string& error) {
  if (value != "lossless" && value != "lossy") {
    error = "--export-quality must be lossy or lossless";
    return false;
  }
  out.export_lossless = value == "lossless";
  // Set for lossy too, although that is the default, so that CheckTogether can refuse the option
  // without a video export.
  out.export_quality_given = true;
  return true;
}

bool ParseStopAfter(std::string_view value, Options& out, std::string& error) {
  double seconds = 0;
  // ParseSeconds lets 0 through, so it is refused here.
  if (!ParseSeconds(value, seconds) || !(seconds > 0)) {
    error = "--stop-after needs a number of seconds above 0";
    return false;
  }
  out.stop_after_seconds = seconds;
  return true;
}

}  // namespace vistrel::host
