#pragma once
// What DOS keeps for the running program: its open files, its directory searches, and break
// handling (the break flag, break checking, the INT 23h handler). One per machine.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vistrel::platform {

class Machine;

// Host file name of a DOS path, each component matched without regard to case. `\` and `/`
// both separate directories; a drive prefix is ignored. On failure returns false with the DOS
// error: 3 when a directory on the way does not exist. A last component that does not exist is
// kept as written (so that it can be created) and `exists` is false.
bool ResolveDosPath(const char* dos_path, std::string& host_path, bool& exists, int& error);

// DOS wildcard match of a file name against a pattern, without regard to case: the name and the
// extension (after the last point) are matched separately; `?` matches one character, or none
// at the end of a part; `*` matches the rest of its part. A pattern without a point matches only
// names without an extension.
bool DosWildcardMatch(const std::string& pattern, const std::string& name);

class DosState {
 public:
  static constexpr int kFirstHandle = 5;  // 0-4 are the standard devices
  static constexpr int kMaxHandles = 20;  // FILES=20
  static constexpr size_t kMaxSearches = 64;

  explicit DosState(Machine& machine);
  ~DosState();

  // File handles onto host descriptors.
  int add_file(int fd);         // -1 when the table is full
  int fd_of(int handle) const;  // -1 for a handle not open
  void remove_file(int handle);

  // Directory searches: the sorted matches of one findfirst, walked by findnext.
  int add_search(std::vector<std::pair<std::string, uint32_t>> matches);
  // Next match of a search; false when there is none left (the search is then forgotten).
  bool next_match(int search, std::string& name, uint32_t& size);

  // Break handling.
  void raise_break() { break_pending_ = true; }
  bool break_pending() const { return break_pending_; }
  bool break_checking() const { return break_checking_; }
  void set_break_checking(bool on) { break_checking_ = on; }
  void set_ctrlbrk(int (*handler)());
  void set_sigint(void (*handler)(int));
  // Runs the INT 23h handler for a pending break. A DOS call does this when break checking is
  // on; console input and output always do.
  void deliver_break();

 private:
  Machine& machine_;
  std::map<int, int> files_;
  struct Search {
    int id;
    std::vector<std::pair<std::string, uint32_t>> matches;
    size_t next = 0;
  };
  std::deque<Search> searches_;
  int next_search_id_ = 1;
  bool break_pending_ = false;
  bool break_checking_ = false;
  bool in_handler_ = false;
  int (*ctrlbrk_)() = nullptr;
  void (*sigint_)(int) = nullptr;
};

}  // namespace vistrel::platform
