/*
 * Builds the expected text of a program error from its code and checks captured output against it.
 * The checker holds no wording of its own: it asks the builder for the message around a marker and
 * compares what stands on either side. A text changed in the builder therefore changes for both.
 */
#include "support/error_messages.h"

#include <regex>

namespace vistrel::test {

std::string ErrorMessage(int code, const std::string& text, bool dos_memory) {
  const std::string eof = "Unexpected End of File: " + text + "\n";
  const std::string corrupt = "Bad or Corrupted File: " + text + "\n";
  switch (code) {
    case 1:
      return "Requires at least 200K of DOS memory for operation.\n";
    case 2:
      // The std::string comes first because two plain string literals cannot be joined with +.
      return std::string(".FLC file too large for available ") + (dos_memory ? "DOS" : "EMS") +
             " memory.\n";
    case 3:
      return "EMS manager failed to operate properly.  Reboot.\n";
    case 4:
      return "Unsupported file type: " + text +
             "\nPlease enter a .VSL, .FLI, .TXT, .TGA, .GIF, .PCX, or .FLC file.\n";
    case 5:
      return "File not found: " + text + "\n";
    case 6:
      return "File parameters not allowed after script (.TXT) file name\n";
    case 7:
      return "Unknown file parameter: " + text + "\nEnter VISTREL for help screen.\n";
    case 8:
      return "Invalid parameter value.  A number is out of range or missing.\n";
    case 9:
      return "Invalid loop/repeat value.  Use a positive number less than 32768.\n";
    case 10:
      return "Link command must specify a .TXT file.\n";
    case 12:
      return "Unsupported Targa image - must be 8 bit uncompressed.\n";
    case 17:
      return "Unsupported PCX image - must be Version 5 VGA.  " + text + "\n";
    case 11:
    case 13:
    case 15:
    case 18:
    case 20:
    case 23:
      return eof;
    case 14:
    case 16:
    case 22:
    case 25:
      return corrupt;
    case 21:
      return "Not a supported FLI format\n";
    case 24:
      return "Not a supported FLC format\n";
    default:
      return "";
  }
}

bool IsErrorMessage(int code, const std::string& out) {
  // The message around a marker that stands for the named text.
  const std::string marker = "\x01";
  // Code 2 has two wordings, so the output picks the one it is held to: the DOS form when it
  // contains " DOS ", otherwise the EMS form.
  const std::string shape = ErrorMessage(code, marker, code == 2 && out.find(" DOS ") != out.npos);
  // A code without a message, such as 19, matches nothing, not even empty output.
  if (shape.empty()) return false;
  const size_t at = shape.find(marker);
  static const std::regex script_prefix("^.*? at line [0-9]+ - ");
  std::smatch prefix;
  const std::string body =
      std::regex_search(out, prefix, script_prefix) ? out.substr(prefix.length()) : out;
  if (at == std::string::npos) return body == shape;
  const std::string before = shape.substr(0, at), after = shape.substr(at + marker.size());
  // The length test keeps the two parts from sharing characters. For code 5 they take 16 and 1, so
  // the shortest match has 17 characters and an empty name.
  return body.size() >= before.size() + after.size() && body.starts_with(before) &&
         body.ends_with(after);
}

}  // namespace vistrel::test
