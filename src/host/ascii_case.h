#pragma once
// Letter case as DOS names know it: only the ASCII letters have two cases, so that a byte of a
// host name outside ASCII is never changed (nor taken as a letter) by a comparison.
#include <string>
#include <string_view>

namespace vistrel::host {

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

inline std::string AsciiUppered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

inline std::string AsciiLowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// The order of a folder's names as DOS lists them: without regard to case, then, for names that
// differ only in case, by their bytes, so that the order is the same whatever the host gives.
inline bool DosNameOrder(std::string_view a, std::string_view b) {
  const std::string la = AsciiLowered(a), lb = AsciiLowered(b);
  return la != lb ? la < lb : a < b;
}

}  // namespace vistrel::host
