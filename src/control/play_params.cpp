// The per-item parameters: one-letter options with long forms, most followed by a number.
#include "control/play_params.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "control/fatal_error.h"
#include "control/program_state.h"
#include "display/svga.h"
#include "display/video_mode.h"

namespace vistrel {

PlayParamsRecord PlayParams;
uint8_t param_error = 0;

namespace {

constexpr float kNumberCap = 999.0f;  // keeps every number read below HOLD_UNTIL_KEY
constexpr int kLoopLimit = 32768;

bool Is_Blank(char c) {
  return c == ' ' || c == '\t';
}
bool Is_Digit(char c) {
  return c >= '0' && c <= '9';
}

void Skip_Blanks(char*& cursor) {
  while (Is_Blank(*cursor)) ++cursor;
}

// Moves past `word` when the text at the cursor begins with it.
bool Take_Word(char*& cursor, const char* word) {
  size_t length = std::strlen(word);
  if (std::strncmp(cursor, word, length) != 0) return false;
  cursor += length;
  return true;
}

// A count that does not fit 16 bits is refused at once rather than wrapped.
void Read_Loop_Count(char*& cursor) {
  int count = Parse_Integer(cursor);
  if (count >= kLoopLimit) Fatal_Error(ERR_BAD_LOOP);
  PlayParams.loop_count = int16_t(count);
}

// I, O, FADEIN and FADEOUT mean one second without a number. A malformed number is not an error
// here: the fade keeps its second and the number is met next as a parameter of its own.
void Read_Fade(char*& cursor, float& target) {
  float value = 1.0f;
  char* after_letter = cursor;
  Parse_Number(cursor, value);
  if (param_error == ERR_BAD_VALUE) {
    param_error = 0;
    value = 1.0f;
    cursor = after_letter;
  }
  target = value;
}

// Digits with at most one point, read as the nearest float. The C++ library's own reader serves
// where it reads floating point; where it does not (the WebAssembly build's), the C library's
// does, on a copy that ends where the number ends.
std::errc Read_Fixed(const char* first, const char* last, float& number) {
#if defined(__cpp_lib_to_chars)
  return std::from_chars(first, last, number, std::chars_format::fixed).ec;
#else
  const std::string text(first, last);
  char* stop = nullptr;
  errno = 0;
  const float read = std::strtof(text.c_str(), &stop);
  if (stop == text.c_str()) return std::errc::invalid_argument;
  if (errno == ERANGE) return std::errc::result_out_of_range;
  number = read;
  return std::errc();
#endif
}

// Requested sizes live in 16 bits; a larger request is held as the largest, which no mode
// offers, instead of wrapping round to some small size.
int16_t Read_Size(char*& cursor) {
  int value = Parse_Integer(cursor);
  return int16_t(value > INT16_MAX ? INT16_MAX : value);
}

}  // namespace

void Parse_Number(char*& cursor, float& value) {
  Skip_Blanks(cursor);
  if (!Is_Digit(*cursor) && *cursor != '.') return;
  char* end = cursor;
  int points = 0;
  bool whole_part_nonzero = false;
  while (Is_Digit(*end) || *end == '.') {
    if (*end == '.') {
      ++points;
    } else if (points == 0 && *end != '0') {
      whole_part_nonzero = true;
    }
    ++end;
  }
  if (points > 1) {
    param_error = ERR_BAD_VALUE;
    value = 0.0f;
    return;
  }
  float number = 0.0f;
  const std::errc error = Read_Fixed(cursor, end, number);
  if (error == std::errc::result_out_of_range) {
    number = whole_part_nonzero ? kNumberCap : 0.0f;
  } else if (error != std::errc()) {
    number = 0.0f;  // a lone point
  }
  value = number >= 1000.0f ? kNumberCap : number;
  cursor = end;
}

int Parse_Integer(char*& cursor) {
  Skip_Blanks(cursor);
  // Saturates instead of overflowing, so that any long run of digits reads as too large.
  int64_t value = 0;
  while (Is_Digit(*cursor)) {
    value = value * 10 + (*cursor - '0');
    if (value > INT32_MAX) value = INT32_MAX;
    ++cursor;
  }
  return int(value);
}

void Parse_Parameters(char* text, int fallback_mode) {
  PlayParams.keep = 0;
  PlayParams.speed = 1.0f;
  PlayParams.header = 0.0f;
  PlayParams.pause = 0.0f;
  PlayParams.loop_count = default_loop;
  PlayParams.fadein = 0.0f;
  PlayParams.fadeout = 0.0f;
  PlayParams.repeat = 0;
  int16_t requested_width = -1;
  int16_t requested_height = -1;
  param_error = 0;

  for (char* p = text; *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
  }

  char* cursor = text;
  for (;;) {
    Skip_Blanks(cursor);
    if (*cursor == '\0') break;
    if (*cursor == '-') ++cursor;
    switch (*cursor) {
      case 'K':
        if (!Take_Word(cursor, "KEEP")) ++cursor;
        PlayParams.keep = 1;
        break;
      case 'S':
        if (!Take_Word(cursor, "SPEED")) ++cursor;
        PlayParams.speed = 1.0f;
        Parse_Number(cursor, PlayParams.speed);
        if (PlayParams.speed != 0.0f) PlayParams.speed = 1.0f / PlayParams.speed;
        break;
      case 'H':
        if (!Take_Word(cursor, "HEADER") && !Take_Word(cursor, "HEAD")) ++cursor;
        PlayParams.header = HOLD_UNTIL_KEY;
        Parse_Number(cursor, PlayParams.header);
        break;
      case 'P':
        if (!Take_Word(cursor, "PAUSE")) ++cursor;
        PlayParams.pause = HOLD_UNTIL_KEY;
        Parse_Number(cursor, PlayParams.pause);
        break;
      case 'L':
        if (!Take_Word(cursor, "LOOP")) ++cursor;
        Read_Loop_Count(cursor);
        break;
      case 'R':
        if (!Take_Word(cursor, "REPEAT")) ++cursor;
        PlayParams.repeat = 1;
        Read_Loop_Count(cursor);
        break;
      case 'I':
        ++cursor;
        Read_Fade(cursor, PlayParams.fadein);
        break;
      case 'O':
        ++cursor;
        Read_Fade(cursor, PlayParams.fadeout);
        break;
      case 'F':
        if (Take_Word(cursor, "FADEIN")) {
          Read_Fade(cursor, PlayParams.fadein);
        } else {
          if (!Take_Word(cursor, "FADEOUT")) ++cursor;
          Read_Fade(cursor, PlayParams.fadeout);
        }
        break;
      case 'X':
        ++cursor;
        requested_width = Read_Size(cursor);
        break;
      case 'Y':
        ++cursor;
        requested_height = Read_Size(cursor);
        break;
      default:
        param_error = ERR_UNKNOWN_PARAM;
        break;
    }
    if (param_error != 0) {
      char* end = cursor;
      while (*end != '\0' && !Is_Blank(*end)) ++end;
      *end = '\0';
      Fatal_Error(param_error, cursor);
    }
  }

  if (fallback_mode != 0) {
    videoMode = Select_Resolution(requested_width, requested_height, uint16_t(fallback_mode));
  }
}

void ResetPlayParams() {
  PlayParams = PlayParamsRecord{};
  param_error = 0;
}

}  // namespace vistrel
