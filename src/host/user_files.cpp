/*
 * Turns host paths into DOS paths by giving their folder a free drive letter and looking up the
 * short names of its entries. BringIn does this for one path and records the drive and the user's
 * own names in the options; ProgramArgs and InspectedNames call it and keep the original name
 * where it returns false. For a folder, ProgramArgs also makes a script in memory on a second
 * drive. The options carry the state between calls, since each letter taken there is skipped by
 * the next search.
 */
#include "host/user_files.h"

#include <sys/stat.h>

#include <algorithm>

#include "host/ascii_case.h"
#include "host/file_signature.h"
#include "host/short_folder.h"
#include "host/short_names.h"

namespace vistrel::host {

namespace {

bool IsPlayable(const std::string& short_name) {
  const size_t dot = short_name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = short_name.substr(dot);
  return KnownExtension(extension) && extension != ".TXT";  // scripts are not played by folder
}

// The first drive letter neither --drive nor the host has given; C: is left to shows written for
// a DOS hard disk, which --drive=C: serves.
char FreeLetter(const Options& options) {
  for (char letter = 'D'; letter <= 'Z'; ++letter) {
    const bool made = std::any_of(options.made_files.begin(), options.made_files.end(),
                                  [&](const auto& f) { return f.first[0] == letter; });
    if (!options.drives.count(letter) && !made) return letter;
  }
  return '\0';
}

// The current folder adds no prefix, and the root keeps its single slash: "/" and "a.fli" give
// "/a.fli".
std::string Joined(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool BringIn(const std::string& path, Options& options, UserFile& out) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return false;
  out = UserFile{};
  std::string folder, name;
  if (S_ISDIR(st.st_mode)) {
    folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    out.folder = true;
  } else if (S_ISREG(st.st_mode)) {
    const size_t slash = path.rfind('/');
    // "a.fli" is in ".", "/a.fli" in "/" and "x/a.fli" in "x"; the root needs its slash kept, or
    // the folder would be empty.
    folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const size_t dot = name.rfind('.');
    const bool says_kind = KnownExtension(dot == std::string::npos ? "" : name.substr(dot));
    const bool blank = path.find_first_of(" \t") != std::string::npos;
    // Without a blank, a file is brought in only when its extension is unknown but its contents
    // are recognised.
    if (!blank && (says_kind || KindOfHostFile(path).empty())) return false;
  } else {
    return false;
  }

  const char letter = FreeLetter(options);
  if (letter == '\0') return false;
  const std::string drive = std::string(1, letter) + ":";
  std::vector<ShortEntry> entries = ShortFolder(folder);
  std::sort(entries.begin(), entries.end(), [](const ShortEntry& a, const ShortEntry& b) {
    return DosNameOrder(a.host_name, b.host_name);
  });
  for (const ShortEntry& entry : entries) {
    // A folder gives every playable entry, a single file only the entry with exactly its host
    // name.
    if (out.folder ? !IsPlayable(entry.short_name) : entry.host_name != name) continue;
    if (out.folder) {
      struct stat item {};
      const std::string item_path = Joined(folder, entry.host_name);
      // An entry with a playable name can still be a directory, so only regular files count.
      if (::stat(item_path.c_str(), &item) != 0 || !S_ISREG(item.st_mode)) continue;
    }
    out.items.push_back(drive + entry.short_name);
    options.user_names[out.items.back()] = out.folder ? Joined(folder, entry.host_name) : path;
    // A name without an extension that finds nothing is reported with ".*", as DOS tried them.
    if (!out.folder && entry.short_name.find('.') == std::string::npos)
      options.user_names[out.items.back() + ".*"] = path + ".*";
  }
  // Names are recorded only along with an item, so leaving here has changed nothing in the
  // options.
  if (out.items.empty()) return false;
  options.drives[letter] = folder;
  options.short_name_drives.insert(letter);
  return true;
}

std::vector<std::string> ProgramArgs(const std::vector<std::string>& args, Options& options) {
  UserFile file;
  if (args.empty() || !BringIn(args[0], options, file)) return args;
  if (!file.folder) {
    std::vector<std::string> out = args;
    out[0] = file.items[0];
    return out;
  }
  // The folder plays as a list of its items, each with the parameters given, as the lines of a
  // script name them: the program takes the list as it takes any script.
  std::string parameters;
  for (size_t i = 1; i < args.size(); ++i) parameters += " " + args[i];
  std::string list;
  for (const std::string& item : file.items) list += item + parameters + "\n";
  // BringIn has already taken a letter for the folder, so the list gets another: with D: taken by
  // the folder, the next free one, such as E:.
  const char letter = FreeLetter(options);
  if (letter == '\0') return args;
  // Trailing slashes go first, then all up to the last slash: "shows/reel//" becomes "shows/reel",
  // then "reel", and the list is E:REEL.TXT if E: is free. For "/" nothing is left, and FOLDER
  // stands in.
  const size_t slash = args[0].find_last_not_of('/');
  std::string base = args[0].substr(0, slash == std::string::npos ? 0 : slash + 1);
  base = base.substr(base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
  std::string stem = ShortNames({{base.empty() ? "FOLDER" : base, ""}})[0];
  stem = stem.substr(0, stem.find('.'));
  const std::string list_path = std::string(1, letter) + ":" + stem + ".TXT";
  options.made_files[list_path] = list;
  options.user_names[list_path] = args[0];
  return {list_path};
}

std::vector<std::string> InspectedNames(const std::vector<std::string>& names, Options& options,
                                        bool first_only) {
  std::vector<std::string> out;
  for (size_t i = 0; i < names.size(); ++i) {
    UserFile file;
    // The test for later names comes first, so with first_only they never reach BringIn and take
    // no drive letter.
    if ((first_only && i > 0) || !BringIn(names[i], options, file)) {
      out.push_back(names[i]);
    } else {
      out.insert(out.end(), file.items.begin(), file.items.end());
    }
  }
  return out;
}

}  // namespace vistrel::host
