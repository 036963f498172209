#pragma once
// The readers of the host options' values that have a shape of their own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/options.h"

namespace vistrel::host {

// A decimal number without sign, at most `max`.
bool ParseUnsigned(std::string_view text, uint32_t max, uint32_t& out);
// SECONDS:KEY,SECONDS:KEY,... appended to `out`.
bool ParseKeys(std::string_view list, std::vector<ScriptedEvent>& out, std::string& error);
// --vesa=LIST: WIDTHxHEIGHT,... or none.
bool ParseVesa(std::string_view list, Options& out, std::string& error);
// --drive=L:DIR.
bool ParseDrive(std::string_view value, Options& out, std::string& error);
// --export-quality=lossy or lossless.
bool ParseExportQuality(std::string_view value, Options& out, std::string& error);
// --stop-after=SECONDS.
bool ParseStopAfter(std::string_view value, Options& out, std::string& error);

}  // namespace vistrel::host
