/*
 * Sets up a headless emulated PC and scratch directories for tests. The machine is built from
 * adjusted options and then installed; the other methods pass input to it or read its clock and
 * console. A TempDir owns one directory from constructor to destructor, and its reads and writes
 * resolve names against it.
 */
#include "support/test_machine.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "host/desktop/desktop_host.h"

namespace vistrel::test {

TestMachine::TestMachine() : TestMachine(host::Options{}) {}

TestMachine::TestMachine(host::Options options) {
  options.headless = true;
  options.virtual_clock = true;
  host::DesktopSetup setup;
  setup.use_terminal = false;
  setup.capture_console = true;
  machine_ = std::make_unique<host::DesktopMachine>(options, setup);
  machine_->install();
}

TestMachine::~TestMachine() = default;

void TestMachine::push_key(uint16_t code) {
  machine_->key(code);
}
void TestMachine::mouse_press(int button) {
  machine_->mouse_press(button);
}
void TestMachine::ctrl_break() {
  machine_->ctrl_break();
}
double TestMachine::now_ms() const {
  // Nanoseconds to milliseconds, fraction kept: 1,500,000 gives 1.5.
  return double(machine_->clock().now_ns()) / 1e6;
}
const std::string& TestMachine::console_output() const {
  return machine_->console().captured();
}

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path().string()) {}

TempDir::TempDir(const std::string& parent) {
  std::string base = parent + "/vistrel-test-XXXXXX";
  // mkdtemp replaces the six X's in place, so it needs a writable buffer ending in a null.
  std::vector<char> name(base.begin(), base.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a temp directory");
  path_ = name.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // Goes back before the directory is removed; the error_code overloads keep filesystem errors
  // from throwing out of the destructor.
  if (!previous_cwd_.empty()) std::filesystem::current_path(previous_cwd_, ec);
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(std::string_view name, const std::vector<uint8_t>& bytes) const {
  std::string full = path(name);
  // An ofstream makes no directories, so for "SUB/A.FLI" SUB must exist first.
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + full);
  return full;
}

std::string TempDir::write(std::string_view name, std::string_view text) const {
  return write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> TempDir::read(std::string_view name) const {
  // A file that cannot be opened reads as an empty vector.
  std::ifstream in(path(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void TempDir::enter() {
  // Only the first call records the directory, so entering twice still returns to the original
  // one.
  if (previous_cwd_.empty()) previous_cwd_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

}  // namespace vistrel::test
