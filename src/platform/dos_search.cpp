// The directory search: ordinary files matching a DOS wildcard, sorted by name without regard
// to case so that a slide show comes in the same order on every host.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "host/short_folder_cache.h"
#include "platform/dos.h"
#include "platform/dos_state.h"
#include "platform/machine.h"

namespace vistrel::platform {

namespace {

// One part (name or extension) against its pattern part.
bool MatchPart(const std::string& pattern, const std::string& text) {
  size_t i = 0;
  for (; i < pattern.size(); ++i) {
    char p = pattern[i];
    if (p == '*') return true;  // the rest of the part, whatever follows the star
    if (i >= text.size()) {
      // Past the end of the name only question marks may remain (they match nothing).
      return pattern.find_first_not_of('?', i) == std::string::npos ||
             (pattern.find_first_not_of('?', i) == pattern.find('*', i));
    }
    if (p != '?' && host::AsciiLower(p) != host::AsciiLower(text[i])) return false;
  }
  return i == text.size();
}

void SplitExtension(const std::string& s, std::string& name, std::string& ext, bool& has_dot) {
  size_t dot = s.rfind('.');
  has_dot = dot != std::string::npos;
  name = has_dot ? s.substr(0, dot) : s;
  ext = has_dot ? s.substr(dot + 1) : std::string();
}

void Fill(ffblk* block, const std::string& name, uint32_t size) {
  size_t n = std::min(name.size(), sizeof block->ff_name - 1);
  std::memcpy(block->ff_name, name.data(), n);
  block->ff_name[n] = '\0';
  block->ff_fsize = size;
  block->ff_attrib = 0x20;  // archive: an ordinary file
}

// The ordinary files of `host_dir` matching `file`: by their short names on a drive the host
// made for the user's files, else by their own.
void ListFolder(const std::string& host_dir, bool short_names, const char* file,
                std::vector<std::pair<std::string, uint32_t>>& matches) {
  std::vector<host::ShortEntry> listed;
  if (!short_names) {
    if (DIR* d = ::opendir(host_dir.c_str())) {
      while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (!name.empty() && name[0] != '.') listed.push_back({name, name});  // dot: hidden
      }
      ::closedir(d);
    }
  }
  // The folder of a file the user gave: its entries as DOS sees them, under short names.
  const std::vector<host::ShortEntry>& entries =
      short_names ? machine().dos().short_folders().entries(host_dir) : listed;
  for (const host::ShortEntry& entry : entries) {
    if (!DosWildcardMatch(file, entry.short_name)) continue;
    struct stat st {};
    if (::stat((host_dir + "/" + entry.host_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
      continue;
    if (machine().dos().hidden(st.st_dev, st.st_ino)) continue;
    matches.emplace_back(entry.short_name, uint32_t(std::min<off_t>(st.st_size, UINT32_MAX)));
  }
}

}  // namespace

bool DosWildcardMatch(const std::string& pattern, const std::string& name) {
  std::string pattern_name, pattern_ext, file_name, file_ext;
  bool pattern_dot = false, file_dot = false;
  SplitExtension(pattern, pattern_name, pattern_ext, pattern_dot);
  SplitExtension(name, file_name, file_ext, file_dot);
  if (!pattern_dot) pattern_ext.clear();  // "NAME" is "NAME.": no extension
  return MatchPart(pattern_name, file_name) && MatchPart(pattern_ext, file_ext);
}

int findfirst(const char* pattern, ffblk* block, int /*attrib*/) {
  pc().dos_call();
  const char* file = pattern;
  for (const char* p = pattern; *p; ++p) {
    if (*p == '\\' || *p == '/' || (p == pattern + 1 && *p == ':')) file = p + 1;
  }
  std::string dir(pattern, size_t(file - pattern));
  std::string host_dir;
  bool exists = false;
  int error = 0;
  std::vector<std::pair<std::string, uint32_t>> matches;
  // The drive of the files the host made for the run holds those alone.
  const std::vector<std::string> made = machine().dos().made_files_in(dir);
  for (const std::string& name : made) {
    if (DosWildcardMatch(file, name))
      matches.emplace_back(name, uint32_t(machine().dos().made_file((dir + name).c_str())->size()));
  }
  // "NAME" is searched in the current folder, "X:NAME" in the folder of drive X.
  if (dir.empty() || (dir.size() == 2 && dir[1] == ':')) dir += '.';
  if (made.empty()) {
    if (!machine().dos().resolve(dir.c_str(), host_dir, exists, error) || !exists) {
      errno = error ? error : 3;
      return -1;
    }
    ListFolder(host_dir, machine().dos().short_names_on(dir.c_str()), file, matches);
  }
  std::sort(matches.begin(), matches.end(),
            [](const auto& a, const auto& b) { return host::DosNameOrder(a.first, b.first); });
  if (matches.empty()) {
    errno = 2;
    return -1;
  }
  // On DOS a name without wildcards is one file. Names that differ only in case are several
  // files here: the one spelt exactly so is meant, else the first in order.
  if (std::strpbrk(file, "*?") == nullptr && matches.size() > 1) {
    auto exact = std::find_if(matches.begin(), matches.end(),
                              [&](const auto& m) { return m.first == file; });
    if (exact == matches.end()) exact = matches.begin();
    matches = {*exact};
  }
  block->ff_search = machine().dos().add_search(std::move(matches));
  return findnext(block) == 0 ? 0 : -1;
}

int findnext(ffblk* block) {
  pc().dos_call();
  std::string name;
  uint32_t size = 0;
  if (!machine().dos().next_match(block->ff_search, name, size)) {
    errno = 18;  // no more files
    return -1;
  }
  Fill(block, name, size);
  return 0;
}

}  // namespace vistrel::platform
