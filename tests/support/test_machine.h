#pragma once
// A whole emulated PC for unit tests: headless, on the virtual clock, with the console captured
// and no terminal input, installed as THE PC for as long as the object lives (one at a time).
//
//   vistrel::test::TestMachine m;              // default host options
//   vistrel::test::TestMachine m(options);     // or your own (headless and virtual forced)
//   m.push_key(0x1C0D);                         // Enter into the BIOS keyboard buffer
//   m.mouse_press(1);                           // one right-button press for INT 33h 05h
//   m.ctrl_break();                             // Ctrl-Break: acted on at the next DOS call
//   m.now_ms();                                 // emulated time since the start
//   m.console_output();                         // everything written through ConsoleWrite
//   m.machine();                                // the Machine, for its clock, devices, drivers
//
//   vistrel::test::TempDir dir;                 // a fresh directory, removed afterwards
//   dir.write("A.FLI", bytes);                  // a file in it; dir.path("A.FLI") names it
//   dir.enter();                                // make it the current directory until ~TempDir
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/options.h"
#include "platform/machine.h"

namespace vistrel::test {

class TestMachine {
 public:
  TestMachine();
  explicit TestMachine(host::Options options);
  ~TestMachine();
  TestMachine(const TestMachine&) = delete;
  TestMachine& operator=(const TestMachine&) = delete;

  platform::Machine& machine() { return *machine_; }
  void push_key(uint16_t code);  // scan code * 256 + ASCII
  void mouse_press(int button);  // 0 left, 1 right
  void ctrl_break();
  double now_ms() const;
  const std::string& console_output() const;

 private:
  std::unique_ptr<platform::Machine> machine_;
};

// A whole file as text; empty when it cannot be read.
std::string ReadTextFile(const std::string& path);

class TempDir {
 public:
  TempDir();  // in the system's temporary folder
  explicit TempDir(const std::string& parent);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string path(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Writes a file (creating subdirectories on the way); returns its full path.
  std::string write(std::string_view name, const std::vector<uint8_t>& bytes) const;
  std::string write(std::string_view name, std::string_view text) const;
  std::vector<uint8_t> read(std::string_view name) const;
  // Makes this the current directory; the previous one comes back when the TempDir goes.
  void enter();

 private:
  std::string path_;
  std::string previous_cwd_;
};

}  // namespace vistrel::test
