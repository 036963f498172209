#pragma once
// The host options as one table: each row names an option, says how its value is read into
// `Options`, and gives its lines of the usage text. The parser and the usage both read it, so
// an option is added by adding its row.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/options.h"

namespace vistrel::host {

// An option without a value that sets one switch.
struct Flag {
  bool Options::*field;
  bool set_to = true;
};

// A whole number from `min` to `max` (and, when `only` is not empty, one of those). Refused as
// "NAME WANTS from MIN to MAX", or "NAME WANTS A, B or C" when `only` is given.
struct WholeNumber {
  std::variant<uint32_t Options::*, int Options::*> field;
  uint32_t min = 0;
  uint32_t max = 0;
  std::string_view wants;
  std::span<const uint32_t> only = {};
};

// A size in KiB from 0 to `max`: a whole number that says its unit.
constexpr WholeNumber SizeInKib(uint32_t Options::*field, uint32_t max) {
  return WholeNumber{field, 0, max, "needs a size in KiB"};
}

// A name of a file or folder, kept when `fits` it; refused as "NAME WANTS".
struct File {
  std::optional<std::string> Options::*field;
  bool (*fits)(std::string_view value);
  std::string (*wants)();
};

// A list of scripted key and mouse events, added to those given before.
struct KeyEvents {
  std::vector<ScriptedEvent> Options::*field;
};

// A value of a shape of its own, read by `read`, which words its own refusal.
struct OwnValue {
  bool (*read)(std::string_view value, Options& out, std::string& error);
};

using OptionKind = std::variant<Flag, WholeNumber, File, KeyEvents, OwnValue>;

struct OptionRow {
  std::string_view name;   // with its dashes: "--ems"
  std::string_view value;  // the value's name in the usage ("KIB"); empty for a flag
  std::string_view help;   // its lines of the usage text, '\n' between them
  OptionKind kind;
};

// Every host option, in the order the usage lists them.
std::span<const OptionRow> OptionTable();

}  // namespace vistrel::host
