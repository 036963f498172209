#pragma once
// Injected faults: the emulated DOS, EMS and XMS can be told to fail the Nth call of a kind from
// now on, so that tests can see the program meet a file that cannot be opened, a disk that
// gives fewer bytes than asked for, a seek that fails, a full disk, or memory that runs out at
// any one point of its work. Nothing fails unless a test arms it.
//
//   machine.faults().arm(FaultKind::Read, 3);  // the third DosRead from now reads short
//   machine.faults().arm_from(FaultKind::Write, 2);  // the disk is full from the second write
#include <array>
#include <cstdint>

namespace vistrel::platform {

enum class FaultKind {
  Open,      // DosOpen, DosCreateNew: fail with DOS error 5 (access denied)
  Read,      // DosRead: read half of what was asked for (rounded down)
  Seek,      // DosSeek: fail with DOS error 25 (seek error)
  Write,     // DosWrite: write half of what was asked for (rounded down), as on a disk that
             // fills; the failing writes after it (arm_from) store nothing, the disk being full
  Allocate,  // farmalloc, EMS allocate (43h), XMS allocate (09h): no memory
};
constexpr int kFaultKinds = 5;

class Faults {
 public:
  // The `nth` call of `kind` from now on (1: the next one) fails; 0 disarms it.
  void arm(FaultKind kind, uint32_t nth);
  // As arm, but the failure stays: the nth call from now and every call of `kind` after it
  // fail, as a disk that is full stays full. 0 disarms it.
  void arm_from(FaultKind kind, uint32_t nth);
  // Counts one call of `kind`; true when it must fail.
  bool fail(FaultKind kind);
  // Calls of `kind` that failed since it was last armed.
  uint32_t failures(FaultKind kind) const { return failures_[int(kind)]; }
  // Calls of `kind` counted since the machine started.
  uint32_t calls(FaultKind kind) const { return calls_[int(kind)]; }

 private:
  std::array<uint32_t, kFaultKinds> calls_{};
  std::array<uint32_t, kFaultKinds> fail_at_{};  // 0: not armed
  std::array<bool, kFaultKinds> sticky_{};
  std::array<uint32_t, kFaultKinds> failures_{};
};

// The faults of the installed machine; nullptr on a bare PC without one.
Faults* InstalledFaults();

}  // namespace vistrel::platform
