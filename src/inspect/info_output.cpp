/*
 * Formats finished FileReports and only reads them, returning strings for the caller to print. The
 * text form handles one report and drops lines that have nothing to say, while the JSON form takes
 * the whole list and keeps its keys present for each kind of file. JSON strings taken from a
 * report pass through Quoted, which relies on Utf8Length to decide which bytes can be copied
 * unchanged.
 */
#include "inspect/info_output.h"

#include <cstdio>

namespace vistrel::inspect {

namespace {

// The result is cut at 47 characters if the number is longer, so the buffer cannot overflow.
std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

const char* LineKind(ScriptLine::Kind kind) {
  return kind == ScriptLine::Item ? "item" : kind == ScriptLine::Loop ? "loop" : "link";
}

// Matches VSL by prefix because the inspector starts with plain "VSL" and later refines it to "VSL
// direct" or "VSL four-plane".
bool IsMovie(const FileReport& r) {
  return r.kind == "FLI" || r.kind == "FLC" || r.kind.starts_with("VSL");
}

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the bytes there are not one.
size_t Utf8Length(const std::string& text, size_t at) {
  const unsigned char c = uint8_t(text[at]);
  size_t n = 0;
  uint32_t code = 0, least = 0;
  // C0 and C1 could only begin overlong forms, and F5 upwards would pass 10FFFF, so neither is
  // accepted as a lead byte. For C3 A9 the lead gives 3, and the next byte makes it 3 << 6 | 29h =
  // E9h.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, code = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, code = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, code = c & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is refused before its missing bytes are read.
  if (at + n > text.size()) return 0;
  for (size_t i = 1; i < n; ++i) {
    const unsigned char k = uint8_t(text[at + i]);
    if ((k & 0xC0) != 0x80) return 0;
    code = code << 6 | (k & 0x3F);
  }
  // Refuses values written with more bytes than they need (E0 80 80 gives 0, below 800h), and
  // surrogates, which UTF-8 does not allow.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return n;
}

// A JSON string. File names are bytes: a byte that is not part of a UTF-8 character (a name
// written on DOS in its own code page) is given as the character of that value, so that the
// document stays one every JSON reader takes.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = uint8_t(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x80) {
      const size_t n = c >= 0x80 ? Utf8Length(text, i) : 0;
      if (n > 0) {
        out.append(text, i, n);
        i += n;
        // Skips the single-byte step at the bottom, as i has already moved past the whole
        // sequence.
        continue;
      }
      // The escape takes six characters and a terminator.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += char(c);
    }
    ++i;
  }
  return out + "\"";
}

}  // namespace

std::string InfoText(const FileReport& r) {
  std::string out = r.path + "\n";
  auto line = [&out](const std::string& name, const std::string& value) {
    out += "  " + name + ": " + value + "\n";
  };
  line("kind", r.kind);
  if (r.width != 0) line("size", std::to_string(r.width) + "x" + std::to_string(r.height));
  // A movie whose header was refused has nothing more to say than its problem.
  if (IsMovie(r) && r.width != 0) {
    line("frames", std::to_string(r.frames) + (r.ring_frame ? ", and a ring frame" : ""));
    line("delay", Fixed(r.delay_ms, 1) + " ms" + (r.kind.starts_with("VSL") ? " on average" : ""));
    line("running time", Fixed(r.running_ms / 1000.0, 2) + " s");
    std::string chunks;
    // The map is ordered by name, so the list comes out in the same order on each run whatever
    // order the chunks were met in.
    for (const auto& [name, count] : r.chunks) {
      chunks += (chunks.empty() ? "" : ", ") + name + " " + std::to_string(count);
    }
    line(r.kind.starts_with("VSL") ? "frame kinds" : "chunks", chunks.empty() ? "none" : chunks);
    line("frames changing the palette", std::to_string(r.palette_frames));
  }
  if (!r.mode.empty()) line("mode", r.mode);
  if (!r.memory.empty()) line("memory", r.memory);
  for (const ScriptLine& s : r.script) {
    // A loop line names no file, so an empty found means "not found" only for items and links.
    line(LineKind(s.kind),
         s.text + (s.found.empty() ? (s.kind == ScriptLine::Loop ? "" : " -> not found")
                                   : " -> " + s.found));
  }
  for (const Problem& p : r.problems) {
    // With 10 frames, a problem at frame 11 is the ring frame and one at frame 4 is given by
    // number. When the frame count is 0 there is no end to compare with, so the number is shown.
    std::string where = p.frame == 0 ? ""
                        : p.frame > r.frames && r.frames != 0
                            ? " (at the ring frame)"
                            : " (at frame " + std::to_string(p.frame) + ")";
    line("problem", std::to_string(p.code) + " " + p.message + where);
  }
  line("playable", r.problems.empty() ? "yes" : "no, status " + std::to_string(r.status()));
  return out;
}

std::string InfoJson(const std::vector<FileReport>& reports, int status) {
  std::string out = "{\"files\": [";
  for (size_t i = 0; i < reports.size(); ++i) {
    const FileReport& r = reports[i];
    out += i == 0 ? "\n  {" : ",\n  {";
    out += "\"path\": " + Quoted(r.path) + ", \"kind\": " + Quoted(r.kind);
    out += ", \"width\": " + std::to_string(r.width) + ", \"height\": " + std::to_string(r.height);
    // Unlike the text form, this does not test the width: a movie whose header was refused still
    // has these keys, with their default values.
    if (IsMovie(r)) {
      out += ", \"frames\": " + std::to_string(r.frames);
      out += ", \"ring_frame\": " + std::string(r.ring_frame ? "true" : "false");
      out += ", \"delay_ms\": " + Fixed(r.delay_ms, 3);
      out += ", \"running_ms\": " + Fixed(r.running_ms, 3);
      out += ", \"chunks\": {";
      bool first = true;
      for (const auto& [name, count] : r.chunks) {
        out += (first ? "" : ", ") + Quoted(name) + ": " + std::to_string(count);
        first = false;
      }
      out += "}, \"palette_frames\": " + std::to_string(r.palette_frames);
    }
    out += ", \"mode\": " + Quoted(r.mode) + ", \"memory\": " + Quoted(r.memory);
    // A script without lines still gets an empty array, and other kinds have no such key.
    if (r.kind == "script") {
      out += ", \"script\": [";
      for (size_t k = 0; k < r.script.size(); ++k) {
        const ScriptLine& s = r.script[k];
        out += std::string(k == 0 ? "" : ", ") + "{\"line\": " + Quoted(LineKind(s.kind)) +
               ", \"text\": " + Quoted(s.text) +
               ", \"found\": " + (s.found.empty() ? "null" : Quoted(s.found)) + "}";
      }
      out += "]";
    }
    out += ", \"problems\": [";
    for (size_t k = 0; k < r.problems.size(); ++k) {
      const Problem& p = r.problems[k];
      out += std::string(k == 0 ? "" : ", ") + "{\"code\": " + std::to_string(p.code) +
             ", \"message\": " + Quoted(p.message) + ", \"frame\": " + std::to_string(p.frame) +
             "}";
    }
    // This status belongs to the one file; the closing one is the caller's, for the whole run.
    out += "], \"status\": " + std::to_string(r.status()) + "}";
  }
  out += "\n], \"status\": " + std::to_string(status) + "}\n";
  return out;
}

}  // namespace vistrel::inspect
