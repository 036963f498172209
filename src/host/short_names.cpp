#include "host/short_names.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <unordered_map>

#include "host/ascii_case.h"

namespace vistrel::host {

namespace {

constexpr size_t kNameLength = 8;
constexpr size_t kExtensionLength = 3;

bool DosCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// A part of a long name as DOS can spell it: blanks and points dropped (DOS names have none),
// other characters it refuses (`+`, `[`, the bytes of non-ASCII letters) written as `_`.
std::string Spelt(std::string_view part, size_t max) {
  std::string out;
  for (char c : part) {
    if (out.size() == max) break;
    if (c == ' ' || c == '.') continue;
    out += DosCharacter(c) ? AsciiUpper(c) : '_';
  }
  return out;
}

// The name before the number and the extension after it, of an entry that needs a made-up name.
void Basis(const FolderName& entry, std::string& stem, std::string& extension) {
  std::string_view name = entry.name;
  const size_t first = name.find_first_not_of('.');
  if (first != std::string_view::npos) name.remove_prefix(first);
  const size_t dot = name.rfind('.');
  std::string_view own_extension = dot == std::string_view::npos ? "" : name.substr(dot + 1);
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  stem = Spelt(name, kNameLength);
  if (stem.empty()) stem = "_";
  std::string_view kind = entry.kind_extension;
  if (!kind.empty() && kind.front() == '.') kind.remove_prefix(1);
  extension = Spelt(entry.kind_extension.empty() ? own_extension : kind, kExtensionLength);
}

}  // namespace

bool IsShortName(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (stem.empty() || stem.size() > kNameLength) return false;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > kExtensionLength))
    return false;
  return std::all_of(stem.begin(), stem.end(), DosCharacter) &&
         std::all_of(extension.begin(), extension.end(), DosCharacter);
}

std::vector<std::string> ShortNames(const std::vector<FolderName>& entries) {
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return entries[a].name != entries[b].name
               ? entries[a].name < entries[b].name
               : entries[a].kind_extension < entries[b].kind_extension;
  });

  std::vector<std::string> out(entries.size());
  std::set<std::string> taken;
  std::vector<size_t> made_up;
  for (size_t i : order) {
    const FolderName& entry = entries[i];
    if (entry.kind_extension.empty() && IsShortName(entry.name) &&
        taken.insert(AsciiUppered(entry.name)).second) {
      out[i] = AsciiUppered(entry.name);
    } else {
      made_up.push_back(i);
    }
  }
  // Where each basis's search for a free number goes on: the numbers below it were taken when
  // it last looked, and names are only ever taken, so a folder of 2,000 photos of one stem
  // tries each number once instead of every number below its own.
  std::unordered_map<std::string, unsigned> next_number;
  for (size_t i : made_up) {
    std::string stem, extension;
    Basis(entries[i], stem, extension);
    unsigned& number = next_number.try_emplace(stem + "." + extension, 1u).first->second;
    for (;; ++number) {
      const std::string tail = "~" + std::to_string(number);
      std::string candidate = stem.substr(0, kNameLength - std::min(tail.size(), kNameLength - 1));
      candidate += tail;
      if (!extension.empty()) candidate += "." + extension;
      if (taken.insert(candidate).second) {
        out[i] = candidate;
        break;
      }
    }
  }
  return out;
}

}  // namespace vistrel::host
