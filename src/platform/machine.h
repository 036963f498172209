#pragma once
// The whole emulated PC on its host: the address space and ports (Pc), the BIOS, DOS and driver
// services, the display adapter and the scripted input, on the clock, console, input and
// picture output the host hands it. Each flavour's entry builds one on its own host, so does a
// test (see tests/support/test_machine.h); install() makes it the PC the program talks to.
#include <memory>
#include <optional>

#include "host/clock.h"
#include "host/console.h"
#include "host/host.h"
#include "host/input_sink.h"
#include "host/options.h"
#include "host/scripted_input.h"
#include "platform/display_adapter.h"
#include "platform/dos_state.h"
#include "platform/ems.h"
#include "platform/far_heap.h"
#include "platform/faults.h"
#include "platform/keyboard.h"
#include "platform/low_memory.h"
#include "platform/mouse.h"
#include "platform/pc.h"
#include "platform/timer.h"
#include "platform/xms.h"

namespace vistrel::platform {

// Thrown when --stop-after's time has come: main ends the run as a show that ended by itself
// (status 0). Not an std::exception, so that only main's own handler takes it.
struct RunStopped {};

class Machine : public host::InputSink {
 public:
  // `host` outlives the machine.
  Machine(const host::Options& options, host::Host& host);
  ~Machine() override;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Makes this machine's PC the installed one (it stays so until the machine is destroyed).
  void install();

  Pc& pc() { return pc_; }
  host::Clock& clock() { return clock_; }
  const host::Options& options() const { return options_; }
  host::Console& console() { return host_.console(); }
  Keyboard& keyboard() { return *keyboard_; }
  Mouse* mouse() { return mouse_.get(); }  // nullptr with --no-mouse
  Timer& timer() { return *timer_; }
  FarHeap& far_heap() { return *far_heap_; }
  LowMemory& low_memory() { return *low_memory_; }
  DosState& dos() { return *dos_; }
  Ems* ems() { return ems_.get(); }  // nullptr with --ems=0
  Xms* xms() { return xms_.get(); }  // nullptr with --xms=0
  DisplayAdapter& display() { return *display_; }
  Faults& faults() { return faults_; }

  // Input arriving: the keyboard buffer, the mouse driver, DOS's break flag.
  void key(uint16_t bios_code) override;
  void mouse_press(int button) override;
  void ctrl_break() override;
  void window_closed() override;

  // Takes in what the host has for the program now: due scripted events, terminal keys, an
  // interrupt signal, window events.
  void poll_input();
  // A poll for input that found nothing: polls, then lets time pass a little. False when no
  // input can ever arrive (no terminal, no scripted event left, and no window or
  // `window_counts` false), so that a wait for a key can give up instead of hanging.
  bool wait_for_input(bool window_counts = true);
  // The program polled the time, the keyboard or the mouse. When it does so over and over (a
  // busy wait), the real clock sleeps a little between polls so that the wait costs little CPU;
  // emulated time moves by the bus cost alone.
  enum class Poll { Time, Keyboard, Mouse };
  // Polls for a key or a button alone, over and over (a stopped movie), sleep until input can
  // next be looked for, a scripted event or the stop time.
  void spin_poll(Poll what);
  // Polls that cannot find anything new before emulated time `ns` are let pass at once: the
  // virtual clock jumps there and the access hooks run once, as they would have at the last of
  // those polls; the real clock sleeps, taking input in at least every few milliseconds and at
  // each scripted event, so that keys and breaks still arrive on time.
  void pass_until(uint64_t ns);
  // The runtime's delay: time passes by `ms`, input keeps being taken in and a break is acted
  // on as soon as it arrives.
  void wait_ms(uint32_t ms);
  // The one place where a waiting program notices Ctrl-C, Ctrl-Break, a closed window or an
  // ending signal. Every wait and poll of the machine passes here (the delay, a wait for a key,
  // polls of the time, the keyboard and the mouse), and so must anything that sleeps the host
  // until the next event. With break checking on, a pending break runs the program's break
  // handler from here, which does not come back. A program that only waits and polls, and
  // makes no DOS call, still ends at the first press.
  void break_point();
  // True while a key or a mouse button can still arrive: a terminal, a window, or a scripted
  // event not yet due.
  bool input_possible(bool window_counts = true) const;
  bool scripted_input_left() const { return scripted_.remaining() > 0; }
  // A wait that only a key can end (a hold without a number) met a machine where no key can
  // ever come: an Enter is typed for it, with one line on standard error, instead of waiting
  // forever. True when it did so.
  bool end_key_only_wait();
  // An --export on the emulated clock: only scripted keys can arrive.
  bool emulated_export() const;
  // The run is over: the picture drawn last reaches the screen even when the run ends before
  // the next field. Called by the entry for every way the run ends; a quick exit and the
  // destructor do it too when the entry could not.
  void end_run();
  // When the run ended on the clock: a stopped run at the time it was told to, not at the
  // access that noticed it.
  uint64_t end_ns() const;
  // The user asked the show to quit (Esc or Q): the export does not loop.
  bool quit_taken() const;
  // Ends the process at once without unwinding (the break handler's way out): the host does
  // what it owes first (the export, the terminal).
  [[noreturn]] void quick_exit(int status);

  // Exit status after a second interrupt signal (128 + SIGINT, as shells report it).
  static constexpr int kInterruptedStatus = 130;
  // What an Enter typed for a key-only wait is: its BIOS code.
  static constexpr uint16_t kEnterKey = 0x1C0D;

 private:
  host::Options options_;
  host::Host& host_;
  host::Clock& clock_;
  host::ScriptedInput scripted_;
  Pc pc_;
  std::unique_ptr<LowMemory> low_memory_;
  std::unique_ptr<FarHeap> far_heap_;
  std::unique_ptr<Keyboard> keyboard_;
  std::unique_ptr<Mouse> mouse_;
  std::unique_ptr<Timer> timer_;
  std::unique_ptr<DosState> dos_;
  std::unique_ptr<Ems> ems_;
  std::unique_ptr<Xms> xms_;
  uint64_t stop_ns_ = 0;  // --stop-after: the clock's time the run ends at; 0: never
  bool stopped_ = false;
  // Ends the run when --stop-after's time has come (throws RunStopped).
  void check_stop();
  std::unique_ptr<DisplayAdapter> display_;
  Faults faults_;
  uint64_t last_poll_ns_[3] = {};
  uint64_t last_any_poll_ns_ = 0;
  uint32_t input_spins_ = 0;  // quick polls for input since the program last looked at the time
  void take_interrupt();
  // Real clock: sleeps until `ns`, taking input in as it arrives.
  void sleep_until(uint64_t ns);
  void rest_until_input();
  [[noreturn]] void interrupted(int signal);
  bool installed_ = false;
};

// The machine of the installed PC.
Machine& machine();

}  // namespace vistrel::platform
