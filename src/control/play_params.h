#pragma once
// The per-item parameters and their parser.
#include <cstdint>

namespace vistrel {

constexpr float HOLD_UNTIL_KEY = 1000.0f;

struct PlayParamsRecord {
  uint8_t keep = 0;
  float speed = 1.0f;
  float header = 0.0f;
  float pause = 0.0f;
  int16_t loop_count = 0;
  uint8_t repeat = 0;
  float fadein = 0.0f;
  float fadeout = 0.0f;
};
extern PlayParamsRecord PlayParams;
extern uint8_t param_error;

// Parses the item's parameter text (upper-cased in place); on a bad parameter calls Fatal_Error.
// A nonzero fallback mode makes it choose `videoMode` through Select_Resolution.
void Parse_Parameters(char* text, int fallback_mode);
void Parse_Number(char*& cursor, float& value);
int Parse_Integer(char*& cursor);

void ResetPlayParams();  // tests

}  // namespace vistrel
