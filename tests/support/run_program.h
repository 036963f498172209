#pragma once
// Runs a program to its end for end-to-end tests: its exit status, standard output and standard
// error. Standard input is empty (/dev/null) unless a file descriptor is given.
//
//   auto r = vistrel::test::RunVistrel({"--headless", "--virtual-clock", "A.FLI"}, dir.path());
//   EXPECT_EQ(r.status, 0);  EXPECT_EQ(r.out, "...");
#include <string>
#include <vector>

namespace vistrel::test {

struct ProgramResult {
  int status = -1;  // exit status; 128 + signal number when killed by a signal
  std::string out;
  std::string err;
};

// `cwd` empty: the current directory. `stdin_fd` -1: /dev/null.
ProgramResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                         const std::string& cwd = "", int stdin_fd = -1);

#ifdef VISTREL_BINARY
// The vistrel binary of this build.
inline ProgramResult RunVistrel(const std::vector<std::string>& args, const std::string& cwd = "",
                                int stdin_fd = -1) {
  return RunProgram(VISTREL_BINARY, args, cwd, stdin_fd);
}
#endif

}  // namespace vistrel::test
