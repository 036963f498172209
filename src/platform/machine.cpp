#include "platform/machine.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace vistrel::platform {

namespace {

// Ticks since midnight of the host's local time, so the BIOS clock starts where a PC's would.
uint32_t LocalTicksSinceMidnight() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  uint64_t seconds = uint64_t(local.tm_hour) * 3600 + uint64_t(local.tm_min) * 60 + local.tm_sec;
  return uint32_t(seconds * kPitHz / 65536);
}

// The program's busy waits read the time much more often than this when spinning.
constexpr uint64_t kSpinWindowNs = 2'000'000;
// A sleep wakes at least this often to take in keys typed in the terminal or the window.
constexpr uint64_t kSleepSliceNs = 5'000'000;
// Polls for a key or a button in a row, with no look at the time between them, after which the
// program is taken to wait for input alone (a stopped movie).
constexpr uint32_t kInputSpinsBeforeRest = 16;

}  // namespace

Machine::Machine(const host::Options& options, host::Host& host)
    : options_(options), host_(host), clock_(host.clock()), scripted_(options.keys) {
  pc_.set_machine(this);
  pc_.set_bus_charge([this](uint64_t ns) { clock_.charge(ns); });
  // Scripted events are checked at every access: they are due by emulated time, and a key
  // typed "at 2.0 s" must be there for the first poll after 2.0 s.
  pc_.add_access_hook(
      [this] {
        scripted_.feed(clock_.now_ns(), *this);
        take_interrupt();
        check_stop();
      },
      [this]() -> uint64_t {
        // On the real clock time passes by itself between accesses.
        if (!clock_.is_virtual()) return 0;
        uint64_t until = UINT64_MAX;
        if (scripted_.remaining() > 0) until = scripted_.next_due_ns();
        if (stop_ns_ != 0 && !stopped_) until = std::min(until, stop_ns_);
        const uint64_t now = clock_.now_ns();
        return until > now ? until - now : 0;
      });
  if (options.stop_after_seconds) {
    stop_ns_ = clock_.now_ns() + uint64_t(*options.stop_after_seconds * 1e9 + 0.5);
  }
  low_memory_ = std::make_unique<LowMemory>(pc_, options.mono);
  far_heap_ = std::make_unique<FarHeap>(pc_, options.dos_kib * 1024);
  keyboard_ = std::make_unique<Keyboard>(*this);
  if (options.mouse) mouse_ = std::make_unique<Mouse>(*this);
  timer_ = std::make_unique<Timer>(*this);
  if (!options.virtual_clock) timer_->set_ticks_since_midnight(LocalTicksSinceMidnight());
  dos_ = std::make_unique<DosState>(*this);
  if (options.ems_kib > 0) ems_ = std::make_unique<Ems>(pc_, options.ems_kib);
  if (options.xms_kib > 0) xms_ = std::make_unique<Xms>(pc_, options.xms_kib);
  // The program must not find the file being written among its own.
  if (options.export_file) dos_->hide(*options.export_file);
  display_ = AttachDisplayAdapter(pc_, options_, clock_, host.pictures());
}

Machine::~Machine() {
  // Unwound by an internal error: the show did not end by itself.
  end_run();
  host_.run_cut_short(end_ns());
  display_.reset();
  if (installed_) platform::install(nullptr);
}

void Machine::install() {
  if (installed() && &pc() != &pc_) throw std::logic_error("another emulated PC is installed");
  platform::install(&pc_);
  installed_ = true;
}

void Machine::key(uint16_t bios_code) {
  keyboard_->push(bios_code);
}

void Machine::mouse_press(int button) {
  if (mouse_) mouse_->press(button);
}

void Machine::ctrl_break() {
  dos_->raise_break();
}

void Machine::check_stop() {
  if (stop_ns_ == 0 || stopped_ || clock_.now_ns() < stop_ns_) return;
  // Once only: the unwinding that follows may touch the emulated PC again.
  stopped_ = true;
  throw RunStopped{};
}

void Machine::poll_input() {
  check_stop();
  scripted_.feed(clock_.now_ns(), *this);
  take_interrupt();
  display_->pump(*this);
  host_.input().poll(*this);
}

void Machine::window_closed() {
  // Like a second Ctrl-C: ends a program wedged where it neither waits nor calls DOS.
  if (dos_->break_pending()) interrupted(SIGINT);
  ctrl_break();
}

void Machine::take_interrupt() {
  int signal = host_.input().take_interrupt();
  if (signal == 0) return;
  // A signal is a break, acted on at the program's next wait or DOS call. A second one while
  // the first is still pending means the program is wedged where it does neither: the process
  // ends.
  if (dos_->break_pending()) interrupted(signal);
  ctrl_break();
}

void Machine::interrupted(int signal) {
  std::fputs("vistrel: interrupted\n", stderr);
  quick_exit(128 + signal);
}

void Machine::break_point() {
  take_interrupt();
  if (dos_->break_checking()) dos_->deliver_break();
}

bool Machine::input_possible(bool window_counts) const {
  if (scripted_.remaining() > 0) return true;
  // An export on the emulated clock runs far faster than anyone types: a key from the
  // terminal or the window would come at no time the user could choose, so none is waited for.
  if (emulated_export()) return false;
  return host_.input().keys_possible(window_counts);
}

bool Machine::emulated_export() const {
  return options_.export_file && clock_.is_virtual();
}

bool Machine::end_key_only_wait() {
  poll_input();
  if (!keyboard_->empty() || input_possible()) return false;
  // --stop-after gives the run its length: the wait lasts until then.
  if (stop_ns_ != 0) return false;
  std::fputs(emulated_export() && host_.input().keys_possible(true)
                 ? "vistrel: an export on the emulated clock takes keys from --keys only: the "
                   "wait ends as Enter would end it\n"
                 : "vistrel: no key can arrive (no window, no terminal, no --keys left): the wait "
                   "ends as Enter would end it\n",
             stderr);
  keyboard_->push(kEnterKey);
  return true;
}

bool Machine::wait_for_input(bool window_counts) {
  poll_input();
  break_point();
  if (!keyboard_->empty()) return true;
  if (!input_possible(window_counts)) return false;
  if (clock_.is_virtual() && scripted_.remaining() > 0 && !host_.input().keys_possible(true)) {
    // Nothing but the script can bring input: go straight to its next event.
    clock_.wait_until(scripted_.next_due_ns());
  } else {
    clock_.idle();
  }
  poll_input();
  break_point();
  return true;
}

void Machine::spin_poll(Poll what) {
  break_point();
  uint64_t& last = last_poll_ns_[int(what)];
  uint64_t now = clock_.now_ns();
  if (clock_.is_virtual()) {
    last = now;
    return;
  }
  // A look at the time means the program waits for a moment too: short idles keep it on time.
  // So does a pause after the last poll of any kind: the program has other work.
  if (what == Poll::Time || now - last_any_poll_ns_ >= kSpinWindowNs) input_spins_ = 0;
  if (now - last < kSpinWindowNs) {
    poll_input();
    if (what != Poll::Time && ++input_spins_ >= kInputSpinsBeforeRest) {
      rest_until_input();
    } else {
      clock_.idle();
    }
    now = clock_.now_ns();
  }
  last = now;
  last_any_poll_ns_ = now;
}

void Machine::rest_until_input() {
  // Nothing but input can end this wait: sleep until the next moment input is looked for (as
  // a hold does), a scripted event or the stop time, instead of waking thousands of times a
  // second.
  const uint64_t now = clock_.now_ns();
  uint64_t wake = now + kSleepSliceNs;
  if (scripted_.remaining() > 0) wake = std::min(wake, std::max(now, scripted_.next_due_ns()));
  if (stop_ns_ != 0) wake = std::min(wake, std::max(now, stop_ns_));
  clock_.wait_until(wake);
  // What came meanwhile is there for the poll that slept.
  poll_input();
}

void Machine::pass_until(uint64_t ns) {
  if (clock_.is_virtual()) {
    uint64_t now = clock_.now_ns();
    if (ns <= now) return;
    while (now < ns) {
      // The jump stops at each scripted event on the way, so that a key or a break typed
      // during a long wait arrives when it is typed, not when the wait ends.
      uint64_t step = ns;
      if (scripted_.remaining() > 0 && scripted_.next_due_ns() > now) {
        step = std::min(ns, scripted_.next_due_ns());
      }
      clock_.wait_until(step);
      now = clock_.now_ns();
      if (now < ns) {
        poll_input();
        break_point();
      }
    }
    pc_.on_access();
    return;
  }
  sleep_until(ns);
}

void Machine::sleep_until(uint64_t ns) {
  // Only a terminal or a window brings input the machine must look for; a signal or the next
  // scripted event ends a sleep by itself.
  const bool look_for_input = host_.input().keys_possible(true);
  for (uint64_t now = clock_.now_ns(); now < ns; now = clock_.now_ns()) {
    uint64_t wake = look_for_input ? std::min(ns, now + kSleepSliceNs) : ns;
    if (scripted_.remaining() > 0) wake = std::min(wake, std::max(now, scripted_.next_due_ns()));
    clock_.wait_until(wake);
    poll_input();
    break_point();
  }
}

void Machine::wait_ms(uint32_t ms) {
  uint64_t until = clock_.now_ns() + uint64_t(ms) * 1'000'000;
  while (clock_.now_ns() < until) {
    uint64_t step = until;
    if (scripted_.remaining() > 0) {
      // Time stops at each scripted event on the way, so that a break typed during a long
      // delay is acted on when it is typed, not when the delay ends.
      step = std::clamp(scripted_.next_due_ns(), clock_.now_ns(), until);
    }
    if (clock_.is_virtual()) {
      clock_.wait_until(step);
    } else {
      sleep_until(step);
    }
    poll_input();
    break_point();
  }
  poll_input();
  break_point();
}

void Machine::end_run() {
  // The picture drawn last is on the screen even when the run ends before the next field.
  if (display_) display_->take_owed_picture();
}

uint64_t Machine::end_ns() const {
  return stopped_ ? std::min(clock_.now_ns(), stop_ns_) : clock_.now_ns();
}

bool Machine::quit_taken() const {
  return keyboard_->quit_taken();
}

void Machine::quick_exit(int status) {
  // Only a break or a second interrupt ends a run this way: the show was cut short.
  end_run();
  host_.run_cut_short(end_ns());
  std::fflush(stdout);
  std::_Exit(status);
}

Machine& machine() {
  Machine* m = pc().machine();
  if (m == nullptr) throw std::logic_error("the installed PC has no machine");
  return *m;
}

}  // namespace vistrel::platform
