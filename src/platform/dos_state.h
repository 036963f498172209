#pragma once
// What DOS keeps for the running program: its open files, its directory searches, and break
// handling (the break flag, break checking, the INT 23h handler). One per machine.
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/short_folder_cache.h"

namespace vistrel::platform {

class Machine;

// Host file name of a DOS path without its drive, each component matched without regard to
// case; `\` and `/` both separate directories. With an empty `root` the path is a host path
// (relative to the current folder, or absolute with a leading separator); otherwise it lies
// under `root`, the folder a drive stands for, whether or not it starts with a separator, and
// ".." cannot climb above it. On failure returns false with the DOS error: 3 when a directory on
// the way does not exist. A last component that does not exist is kept as written (so that it
// can be created) and `exists` is false.
// With `short_names`, each component is first looked for among the short names of its folder
// (a drive the host made for the user's files), kept there for the run.
bool ResolveDosPath(const char* dos_path, const std::string& root, std::string& host_path,
                    bool& exists, int& error, host::ShortFolderCache* short_names = nullptr);

// DOS wildcard match of a file name against a pattern, without regard to case: the name and the
// extension (after the last point) are matched separately; `?` matches one character, or none
// at the end of a part; `*` matches the rest of its part. A pattern without a point matches only
// names without an extension.
bool DosWildcardMatch(const std::string& pattern, const std::string& name);

// DOS's open (INT 21h 3Dh) as the runtime's own files use it: unlike DosOpen, a script opened
// this way is not taken for the item on the screen.
int OpenDosFile(const char* name, uint16_t mode);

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

  // Host file name of a DOS path (see ResolveDosPath). A drive letter stands for the folder
  // given to it with --drive; a drive that has none is not there, as on DOS: error 3, and the
  // letter is remembered so that the host can say how to give it a folder.
  bool resolve(const char* dos_path, std::string& host_path, bool& exists, int& error);
  // The last drive letter asked for that has no folder; '\0' when none was.
  char unmapped_drive() const { return unmapped_drive_; }
  // True when the path lies on a drive whose entries DOS sees under short names.
  bool short_names_on(const char* dos_path) const;
  // The short names of those drives' folders, as far as the run has looked; forgotten when the
  // program writes or deletes a file.
  host::ShortFolderCache& short_folders() { return short_folders_; }
  // `text` with every DOS path of such a drive that the program reached written as the user
  // knows the file: the name they gave, or the host's path of it.
  std::string shown_text(std::string_view text) const;
  // A file the host made for the run at this DOS path (any case); null for none.
  const std::string* made_file(const char* dos_path) const;
  // The names of the made files in the folder `dos_dir` ("E:"), as DOS lists them.
  std::vector<std::string> made_files_in(const std::string& dos_dir) const;

  // A file the host is writing (the --export file) is not the program's: directory searches pass
  // it over, so that a show of *.GIF never plays the GIF being made of it.
  void hide(const std::string& host_path);
  bool hidden(uint64_t device, uint64_t inode) const;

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
  std::map<char, std::string> drives_;  // letter to host folder
  std::set<char> short_name_drives_;
  host::ShortFolderCache short_folders_;
  std::map<std::string, std::string> made_files_;   // upper-case DOS path to contents
  std::map<std::string, std::string> shown_names_;  // DOS path as the program spelt it
  int next_search_id_ = 1;
  char unmapped_drive_ = '\0';
  std::vector<std::pair<uint64_t, uint64_t>> hidden_;  // device and inode
  bool break_pending_ = false;
  bool break_checking_ = false;
  bool in_handler_ = false;
  int (*ctrlbrk_)() = nullptr;
  void (*sigint_)(int) = nullptr;
};

}  // namespace vistrel::platform
