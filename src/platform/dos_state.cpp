#include "platform/dos_state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "host/ascii_case.h"
#include "platform/machine.h"

namespace vistrel::platform {

DosState::DosState(Machine& machine)
    : machine_(machine),
      drives_(machine.options().drives),
      short_name_drives_(machine.options().short_name_drives),
      shown_names_(machine.options().user_names) {
  for (const auto& [path, contents] : machine.options().made_files)
    made_files_[host::AsciiUppered(path)] = contents;
  Pc& pc = machine_.pc();
  pc.add_dos_hook([this] {
    if (break_checking_) deliver_break();
  });
  pc.set_interrupt(
      0x21,
      [this](Regs& r) {
        if (r.ah() == 0x33) {  // break checking: AL 00h get (DL), 01h set from DL
          if (r.al() == 0x00) r.set_dl(break_checking_ ? 1 : 0);
          if (r.al() == 0x01) break_checking_ = r.dl() != 0;
        }
      },
      make_far(0xC800, 0x0010));
}

DosState::~DosState() {
  for (auto [handle, fd] : files_) ::close(fd);
}

int DosState::add_file(int fd) {
  for (int h = kFirstHandle; h < kMaxHandles; ++h) {
    if (!files_.count(h)) {
      files_[h] = fd;
      return h;
    }
  }
  return -1;
}

int DosState::fd_of(int handle) const {
  auto it = files_.find(handle);
  return it == files_.end() ? -1 : it->second;
}

void DosState::remove_file(int handle) {
  files_.erase(handle);
}

int DosState::add_search(std::vector<std::pair<std::string, uint32_t>> matches) {
  // A program may abandon a search half way (the viewer quit); the oldest searches are
  // forgotten so that abandoned ones cannot pile up.
  if (searches_.size() == kMaxSearches) searches_.pop_front();
  searches_.push_back({next_search_id_, std::move(matches), 0});
  return next_search_id_++;
}

bool DosState::next_match(int search, std::string& name, uint32_t& size) {
  for (auto it = searches_.begin(); it != searches_.end(); ++it) {
    if (it->id != search) continue;
    if (it->next == it->matches.size()) {
      searches_.erase(it);
      return false;
    }
    name = it->matches[it->next].first;
    size = it->matches[it->next].second;
    ++it->next;
    return true;
  }
  return false;
}

void DosState::hide(const std::string& host_path) {
  struct stat st {};
  if (::stat(host_path.c_str(), &st) == 0) hidden_.emplace_back(st.st_dev, st.st_ino);
}

bool DosState::hidden(uint64_t device, uint64_t inode) const {
  return std::find(hidden_.begin(), hidden_.end(), std::make_pair(device, inode)) != hidden_.end();
}

void DosState::set_ctrlbrk(int (*handler)()) {
  ctrlbrk_ = handler;
  sigint_ = nullptr;
}

void DosState::set_sigint(void (*handler)(int)) {
  sigint_ = handler;
}

void DosState::deliver_break() {
  // The handler's own DOS calls and waits must not run it again for a break typed meanwhile.
  if (!break_pending_ || in_handler_) return;
  break_pending_ = false;
  struct InHandler {
    bool& flag;
    explicit InHandler(bool& f) : flag(f) { flag = true; }
    ~InHandler() { flag = false; }
  } in_handler(in_handler_);
  if (sigint_ != nullptr) {
    sigint_(SIGINT);
    return;
  }
  // An INT 23h handler that returns 0 (or none at all) ends the program on the spot.
  if (ctrlbrk_ == nullptr || ctrlbrk_() == 0) machine_.quick_exit(0);
}

}  // namespace vistrel::platform

namespace vistrel::platform {

const std::string* DosState::made_file(const char* dos_path) const {
  auto it = made_files_.find(host::AsciiUppered(dos_path));
  return it == made_files_.end() ? nullptr : &it->second;
}

std::vector<std::string> DosState::made_files_in(const std::string& dos_dir) const {
  std::vector<std::string> names;
  if (dos_dir.size() < 2 || dos_dir[1] != ':') return names;  // made files lie on a drive
  const std::string dir = host::AsciiUppered(dos_dir);
  for (const auto& entry : made_files_) {
    const std::string& path = entry.first;
    if (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
        path.find_first_of("\\/", dir.size()) == std::string::npos)
      names.push_back(path.substr(dir.size()));
  }
  return names;
}

}  // namespace vistrel::platform
