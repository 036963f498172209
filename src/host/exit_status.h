#pragma once
// The exit statuses of the host's own failures, as sysexits.h names them; the program's own
// statuses are its own.
namespace vistrel::host {

inline constexpr int kExitUsage = 64;        // EX_USAGE: a bad host option
inline constexpr int kExitUnavailable = 69;  // EX_UNAVAILABLE: no display, a file not written
inline constexpr int kExitSoftware = 70;     // EX_SOFTWARE: an internal error

}  // namespace vistrel::host
