/*
 * Cleans text the program printed: drops the help line, turns CR LF into LF and trims both ends,
 * while blank lines in between stay.
 */
#include "inspect/program_message.h"

#include <cctype>

namespace vistrel::inspect {

namespace {

constexpr const char* kHelpLine = "Enter VISTREL for help screen.";

bool Blank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::string ProgramMessage(const std::string& printed) {
  std::string text;
  size_t from = 0;
  while (from < printed.size()) {
    size_t end = printed.find('\n', from);
    if (end == std::string::npos) end = printed.size();
    std::string line = printed.substr(from, end - from);
    // The carriage return goes first; otherwise a help line ending in CR LF would not equal
    // kHelpLine and would be kept.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line != kHelpLine) text += line + "\n";
    from = end + 1;
  }
  while (!text.empty() && Blank(text.back())) text.pop_back();
  size_t first = 0;
  while (first < text.size() && Blank(text[first])) ++first;
  return text.substr(first);
}

}  // namespace vistrel::inspect
