/*
 * Reads the leading options of the command line into Options and words the usage text, both from
 * the option table. ParseOptions splits each argument at its '=', finds the row, and lets
 * ReadOption store the value according to the row's kind. Once all are read, CheckTogether tests
 * the combinations, so the order in which options are given does not matter there. The first
 * failure ends the parse with its message in `error`.
 */
#include "host/options.h"

#include <string_view>

#include "host/export/export.h"
#include "host/option_table.h"
#include "host/option_values.h"

namespace vistrel::host {

namespace {

// Usage lines: the option and its value, then its help from this column on.
constexpr size_t kHelpColumn = 23;

// Whole names only: an abbreviation finds nothing. The pointer refers to the static table.
const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : OptionTable()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// For 64, 16, 4, 1 this gives "64, 16, 4 or 1".
std::string Join(std::span<const uint32_t> values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += i + 1 == values.size() ? " or " : ", ";
    text += std::to_string(values[i]);
  }
  return text;
}

bool ReadNumber(const OptionRow& row, const WholeNumber& number, std::string_view value,
                Options& out, std::string& error) {
  uint32_t n = 0;
  // A missing value arrives empty and fails here, so a bare --ems is answered with "--ems needs a
  // size in KiB from 0 to 1048560".
  bool fits = ParseUnsigned(value, number.max, n) && n >= number.min;
  if (fits && !number.only.empty()) {
    fits = false;
    for (uint32_t allowed : number.only) fits = fits || n == allowed;
  }
  if (!fits) {
    error = std::string(row.name) + " " + std::string(number.wants) +
            (number.only.empty()
                 ? " from " + std::to_string(number.min) + " to " + std::to_string(number.max)
                 : " " + Join(number.only));
    return false;
  }
  // The member is an int or a uint32_t. Rows with an int member need a maximum that fits an int;
  // theirs are 8 and 16.
  std::visit([&](auto field) { out.*field = decltype(out.*field)(n); }, number.field);
  return true;
}

// Reads one option's value (`has_value`: it was given with '='). Numbers read a missing value
// as an empty one and say what they need; the other values need their '='.
bool ReadOption(const OptionRow& row, bool has_value, std::string_view value, Options& out,
                std::string& error) {
  // One overload for each alternative of OptionKind; std::visit does not compile when one is
  // missing.
  struct Reader {
    const OptionRow& row;
    bool has_value;
    std::string_view value;
    Options& out;
    std::string& error;

    bool Unknown() {
      error = "unknown option " + std::string(row.name);
      return false;
    }
    bool operator()(const Flag& flag) {
      // Tests for the '=' and not for text, so --mono= is refused as well.
      if (has_value) {
        error = std::string(row.name) + " takes no value";
        return false;
      }
      out.*flag.field = flag.set_to;
      return true;
    }
    bool operator()(const WholeNumber& number) {
      return ReadNumber(row, number, value, out, error);
    }
    bool operator()(const File& file) {
      if (!has_value) return Unknown();
      if (!file.fits(value)) {
        error = std::string(row.name) + " needs " + file.wants();
        return false;
      }
      out.*file.field = std::string(value);
      return true;
    }
    bool operator()(const KeyEvents& keys) {
      if (!has_value) return Unknown();
      // ParseKeys appends, so repeated --keys options add up.
      return ParseKeys(value, out.*keys.field, error);
    }
    bool operator()(const OwnValue& own) {
      if (!has_value) return Unknown();
      return own.read(value, out, error);
    }
  };
  return std::visit(Reader{row, has_value, value, out, error}, row.kind);
}

// The options that only mean something with others.
bool CheckTogether(const Options& options, std::string& error) {
  if (options.json && !options.info) {
    error = "--json goes with --info";
    return false;
  }
  if (options.info && options.thumbnail_size != 0) {
    error = "--info and --thumbnail cannot be given together";
    return false;
  }
  // A scale of 0 means not given. This check must stay ahead of the lossless one below:
  // export_lossless is only set together with export_quality_given, so past this point a lossless
  // request has an export_file to dereference.
  if ((options.export_scale != 0 || options.export_quality_given) &&
      !(options.export_file && IsVideoExport(*options.export_file))) {
    error = "--export-scale and --export-quality need --export=FILE ending in one of " +
            VideoExportFormats();
    return false;
  }
  if (options.export_from_start && !options.export_file) {
    error = "--export-from-start needs --export=FILE";
    return false;
  }
  // Browsers show lossless H.264 (in RGB) with wrong colours and do not play FFV1 at all.
  if (options.export_lossless && !IsLosslessVideoExport(*options.export_file)) {
    error = "--export-quality=lossless needs --export=FILE ending in " + LosslessVideoFormats() +
            " (lossless VP9, which browsers show exactly)";
    return false;
  }
  return true;
}

}  // namespace

bool ParseOptions(int argc, char** argv, Options& out, int& first_program_arg, std::string& error) {
  int i = 1;
  for (; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A file name, or an argument with a single dash, ends the host options and belongs to the
    // program.
    if (!arg.starts_with("--")) break;
    if (arg == "--") {
      // Steps over the bare -- itself, so that a program argument starting with -- can follow it.
      ++i;
      break;
    }
    // Only the first '=' splits: --drive=C:/a=b has the value C:/a=b. Without one, eq is npos and
    // substr takes the whole argument as the name.
    size_t eq = arg.find('=');
    std::string_view name = arg.substr(0, eq);
    bool has_value = eq != std::string_view::npos;
    std::string_view value = has_value ? arg.substr(eq + 1) : std::string_view();
    const OptionRow* row = FindOption(name);
    if (row == nullptr) {
      error = "unknown option " + std::string(name);
      return false;
    }
    // Options read before a failing one stay stored in `out`, so a caller must go by the result.
    if (!ReadOption(*row, has_value, value, out, error)) return false;
  }
  if (!CheckTogether(out, error)) return false;
  // Equals argc when no argument is left for the program; for vistrel --mono A.FLC it is 2.
  first_program_arg = i;
  return true;
}

std::string Usage() {
  std::string text =
      "Usage: vistrel [HOST OPTIONS] [FILE [PARAMETERS]]\n"
      "\n"
      "Host options (they come first; the first argument not starting with -- begins the\n"
      "program's own command line):\n";
  for (const OptionRow& row : OptionTable()) {
    std::string line = "  " + std::string(row.name);
    if (!row.value.empty()) line += "=" + std::string(row.value);
    // Pads to the help column, but by one space at least: "  --stop-after=SECONDS" is 22 long and
    // just fits 23. A longer name would push its first help line to the right.
    line.resize(std::max(line.size() + 1, kHelpColumn), ' ');
    for (char c : row.help) {
      line += c;
      // Later help lines are indented to the same column. Help ending in '\n' would add a line of
      // blanks.
      if (c == '\n') line += std::string(kHelpColumn, ' ');
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace vistrel::host
