// DOS paths on the host: split and merge, and the case-insensitive lookup of every component.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/ascii_case.h"
#include "host/short_folder_cache.h"
#include "platform/dos.h"
#include "platform/dos_state.h"

namespace vistrel::platform {

namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool SameIgnoringCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (host::AsciiLower(a[i]) != host::AsciiLower(b[i])) return false;
  }
  return true;
}

// lstat does not follow links, so a dangling symlink still counts as an entry; IsDirectory uses
// stat and judges the target.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `dir` whose name equals `name` without regard to case; the exact name wins, and
// among several others the first in byte order, so the choice never depends on the host's
// directory order.
bool FindEntry(const std::string& dir, const std::string& name, std::string& found) {
  // An empty dir is the current folder. The bare name keeps the path relative, where a leading "/"
  // would make it absolute.
  std::string exact = dir.empty() ? name : dir + "/" + name;
  if (Exists(exact)) {
    found = name;
    return true;
  }
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return false;
  std::vector<std::string> candidates;
  while (dirent* e = ::readdir(d)) {
    if (SameIgnoringCase(name, e->d_name)) candidates.emplace_back(e->d_name);
  }
  ::closedir(d);
  if (candidates.empty()) return false;
  // Byte order puts capitals first: README is chosen before Readme, as 'E' sorts before 'e'.
  found = *std::min_element(candidates.begin(), candidates.end());
  return true;
}

// Copies at most `max` - 1 characters and a NUL, when the caller wants the part at all.
void CopyPart(char* out, const char* from, size_t length, size_t max) {
  if (out == nullptr) return;
  length = std::min(length, max - 1);
  std::memcpy(out, from, length);
  out[length] = '\0';
}

}  // namespace

bool ResolveDosPath(const char* dos_path, const std::string& root, std::string& host_path,
                    bool& exists, int& error, host::ShortFolderCache* short_names) {
  const std::string path = dos_path;
  std::string result = root;
  size_t pos = 0;
  if (!path.empty() && IsSeparator(path[0])) {
    if (root.empty()) result = "/";
    pos = 1;
  }
  std::vector<std::string> parts;
  while (pos <= path.size()) {
    size_t end = pos;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    parts.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  exists = true;
  int depth = 0;  // below the drive's folder
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    bool last = i + 1 == parts.size();
    if (part.empty()) {
      if (last) break;  // a trailing separator names the directory itself
      continue;
    }
    std::string found;
    if (part == "." || part == "..") {
      found = part;
      depth += part == ".." ? -1 : 0;
      if (!root.empty() && depth < 0) {
        error = 3;  // DOS has nothing above a drive's root
        return false;
      }
    } else if (short_names && short_names->find(result, part, found)) {
      ++depth;
    } else if (!FindEntry(result, part, found)) {
      if (!last) {
        error = 3;
        return false;
      }
      found = part;
      exists = false;
    } else {
      ++depth;
    }
    if (result.empty()) {
      result = found;
    } else if (result.back() == '/') {
      result += found;
    } else {
      result += '/';
      result += found;
    }
    if (!last && !IsDirectory(result)) {
      error = 3;
      return false;
    }
  }
  if (result.empty()) result.assign(1, '.');
  host_path = result;
  return true;
}

bool DosState::resolve(const char* dos_path, std::string& host_path, bool& exists, int& error) {
  if (dos_path[0] == '\0' || dos_path[1] != ':') {
    return ResolveDosPath(dos_path, "", host_path, exists, error);
  }
  char letter = dos_path[0];
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  auto drive = drives_.find(letter);
  if (drive == drives_.end()) {
    unmapped_drive_ = letter;
    error = 3;
    return false;
  }
  const bool short_names = short_name_drives_.count(letter) != 0;
  if (!ResolveDosPath(dos_path + 2, drive->second, host_path, exists, error,
                      short_names ? &short_folders_ : nullptr))
    return false;
  // The program names files of these drives by their short names; the user knows them by the
  // host's.
  if (short_names && exists && !shown_names_.count(dos_path)) shown_names_[dos_path] = host_path;
  return true;
}

bool DosState::short_names_on(const char* dos_path) const {
  if (dos_path[0] == '\0' || dos_path[1] != ':') return false;
  char letter = dos_path[0];
  if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
  return short_name_drives_.count(letter) != 0;
}

std::string DosState::shown_text(std::string_view text) const {
  std::string out(text);
  if (shown_names_.empty()) return out;
  // Longest first, so that D:A.FLI is not taken for the start of D:A.FLIX.
  std::vector<const std::pair<const std::string, std::string>*> names;
  for (const auto& entry : shown_names_) names.push_back(&entry);
  std::sort(names.begin(), names.end(),
            [](auto* a, auto* b) { return a->first.size() > b->first.size(); });
  for (auto* entry : names) {
    for (size_t at = out.find(entry->first); at != std::string::npos;
         at = out.find(entry->first, at + entry->second.size())) {
      out.replace(at, entry->first.size(), entry->second);
    }
  }
  return out;
}

// Cuts the path at the colon, the last separator and the last point, and returns flags for the
// parts present. "C:\PICS\CAT.GIF" gives "C:", "\PICS\", "CAT" and ".GIF"; each part keeps its
// punctuation. A null output is skipped, but its flag is still set.
int fnsplit(const char* path, char* drive, char* dir, char* name, char* ext) {
  int flags = 0;
  const char* p = path;
  size_t length = std::strlen(p);
  const char* end = p + length;

  if (length >= 2 && p[1] == ':') {
    CopyPart(drive, p, 2, MAXDRIVE);
    flags |= DRIVE;
    p += 2;
  } else {
    CopyPart(drive, p, 0, MAXDRIVE);
  }

  // The directory runs to the last separator; "." and ".." at the end are directories too.
  const char* last_sep = nullptr;
  for (const char* q = p; q < end; ++q) {
    if (IsSeparator(*q)) last_sep = q;
  }
  const char* file = last_sep ? last_sep + 1 : p;
  // Without this the search for the last point would split ".." into a name "." and an extension
  // ".".
  if (std::strcmp(file, ".") == 0 || std::strcmp(file, "..") == 0) file = end;
  CopyPart(dir, p, size_t(file - p), MAXDIR);
  if (file > p) flags |= DIRECTORY;

  const char* dot = std::strrchr(file, '.');
  const char* name_end = dot ? dot : end;
  CopyPart(name, file, size_t(name_end - file), MAXFILE);
  if (name_end > file) flags |= FILENAME;
  CopyPart(ext, name_end, size_t(end - name_end), MAXEXT);
  if (dot) flags |= EXTENSION;

  if (std::strpbrk(file, "*?") != nullptr) flags |= WILDCARDS;
  return flags;
}

// Joins the parts, adding a separator or point the caller left out: "C:", "PICS", "CAT", "GIF"
// give "C:PICS\CAT.GIF". Null or empty parts are skipped, and a result too long for MAXPATH is
// cut.
void fnmerge(char* path, const char* drive, const char* dir, const char* name, const char* ext) {
  std::string out;
  if (drive && *drive) {
    out += drive[0];
    out += ':';
  }
  if (dir && *dir) {
    out += dir;
    if (!IsSeparator(out.back())) out += '\\';
  }
  if (name) out += name;
  if (ext && *ext) {
    if (*ext != '.') out += '.';
    out += ext;
  }
  CopyPart(path, out.data(), out.size(), MAXPATH);
}

}  // namespace vistrel::platform
