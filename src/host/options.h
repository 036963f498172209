#pragma once
// The host options, a fixed contract: see the README's table.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vistrel::host {

enum class ScriptedKind { Key, MouseLeft, MouseRight, CtrlC, CtrlBreak };

struct ScriptedEvent {
  double seconds = 0;  // emulated seconds since start
  ScriptedKind kind = ScriptedKind::Key;
  uint16_t key = 0;  // BIOS key code (scan code * 256 + ASCII) for Key
};

struct VesaMode {
  uint16_t width = 0, height = 0;
};

struct Options {
  bool headless = false;
  bool virtual_clock = false;
  std::vector<ScriptedEvent> keys;
  std::optional<std::string> frames_dir;
  uint32_t ems_kib = 65536;
  uint32_t xms_kib = 65536;
  uint32_t dos_kib = 560;
  bool vesa = true;  // false: --vesa=none
  std::vector<VesaMode> vesa_modes = {
      {640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
  uint32_t granularity_kib = 64;
  bool mouse = true;
  bool mono = false;
  bool retrace = true;
  int scale = 0;  // 0: fit
  bool fullscreen = false;
  // --drive=L:DIR: the host folder that DOS drive L (upper case) stands for.
  std::map<char, std::string> drives;
  // Drives the host gave the folders of the files it was handed (not --drive's): DOS sees their
  // entries under short names (OPENIN~1.FLI), as DOS-era systems showed long names.
  std::set<char> short_name_drives;
  // Files the host made for the run, by DOS path ("E:SHOWS.TXT": the list a folder plays as).
  std::map<std::string, std::string> made_files;
  // The names the user gave, by the DOS path the host made of each: messages show these.
  std::map<std::string, std::string> user_names;
  // --export=FILE: the whole run as one file, its format from the file name's ending.
  std::optional<std::string> export_file;
  // --export-scale=N: a video's pixels as N x N blocks; 0: not given (1).
  int export_scale = 0;
  // --export-quality=lossless: a video that decodes to exactly the pictures shown.
  bool export_lossless = false;
  bool export_quality_given = false;
  // --export-from-start: the export keeps the all-black pictures before the first one.
  bool export_from_start = false;  // either quality named, so that it is checked as the scale is
  // --stop-after=SECONDS: the run ends after this much of its clock (emulated or real), as a
  // show that ended by itself ends.
  std::optional<double> stop_after_seconds;
  // --info: describe each FILE instead of playing it; --json: as one JSON document.
  bool info = false;
  bool json = false;
  // --thumbnail=SIZE: FILE OUT.png, the first picture fitted to SIZE x SIZE; 0: off.
  uint32_t thumbnail_size = 0;
  bool help = false;
  bool version = false;
};

// Parses the leading `--` options of argv; `first_program_arg` receives the index of the first
// argument that belongs to the program. On a bad option returns false with a message in `error`.
bool ParseOptions(int argc, char** argv, Options& out, int& first_program_arg, std::string& error);
std::string Usage();

}  // namespace vistrel::host
