#include "host/short_folder.h"

#include <dirent.h>
#include <sys/stat.h>

#include "host/file_signature.h"
#include "host/short_names.h"

namespace vistrel::host {

std::vector<ShortEntry> ShortFolder(const std::string& host_dir) {
  std::vector<FolderName> names;
  if (DIR* d = ::opendir(host_dir.empty() ? "." : host_dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name.empty() || name[0] == '.') continue;
      // A file whose name does not say its kind is known by its contents, and shown with its
      // kind's extension so that the program plays it as that kind.
      std::string kind;
      const size_t dot = name.rfind('.');
      if (!KnownExtension(dot == std::string::npos ? "" : name.substr(dot))) {
        const std::string path = host_dir + "/" + name;
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) kind = KindOfHostFile(path);
      }
      names.push_back({name, kind});
    }
    ::closedir(d);
  }
  const std::vector<std::string> shorts = ShortNames(names);
  std::vector<ShortEntry> out;
  for (size_t i = 0; i < names.size(); ++i) out.push_back({names[i].name, shorts[i]});
  return out;
}

}  // namespace vistrel::host
