#include "platform/ems.h"

#include <cstring>

#include "platform/machine.h"

namespace vistrel::platform {

namespace {
constexpr uint32_t kHeaderSize = 0x100;
constexpr uint16_t kHandleLimit = 255;
// Status codes in AH.
constexpr uint8_t kOk = 0x00, kBadHandle = 0x83, kBadFunction = 0x84, kNoHandles = 0x85,
                  kMoreThanTotal = 0x87, kMoreThanFree = 0x88, kZeroPages = 0x89,
                  kBadLogical = 0x8A, kBadPhysical = 0x8B;
}  // namespace

Ems::Ems(Pc& pc, uint32_t kib)
    : pc_(pc),
      total_pages_(uint16_t(kib / 16)),
      header_(new uint8_t[kHeaderSize]()),
      frame_(new uint8_t[4 * kEmsPageSize]()) {
  std::memcpy(header_.get() + 0x0A, "EMMXXXX0", 8);
  pc_.map_region(uint32_t(kEmsDriverSegment) * 16, kHeaderSize, header_.get(), "EMS driver");
  pc_.map_region(uint32_t(kEmsFrameSegment) * 16, 4 * kEmsPageSize, frame_.get(), "EMS page frame");
  pc_.set_interrupt(
      0x67, [this](Regs& r) { call(r); }, make_far(kEmsDriverSegment, 0x0012));
}

Ems::~Ems() {
  pc_.unmap_region(uint32_t(kEmsDriverSegment) * 16);
  pc_.unmap_region(uint32_t(kEmsFrameSegment) * 16);
}

uint16_t Ems::free_pages() const {
  uint32_t used = 0;
  for (const auto& [handle, bytes] : handles_) used += uint32_t(bytes.size() / kEmsPageSize);
  return uint16_t(total_pages_ - used);
}

uint8_t* Ems::stored_page(uint16_t handle, uint16_t page) {
  auto it = handles_.find(handle);
  if (it == handles_.end() || uint32_t(page) * kEmsPageSize >= it->second.size()) return nullptr;
  return it->second.data() + uint32_t(page) * kEmsPageSize;
}

void Ems::call(Regs& r) {
  uint8_t status = kOk;
  switch (r.ah()) {
    case 0x40:  // status
      break;
    case 0x41:  // page frame segment
      r.bx = kEmsFrameSegment;
      break;
    case 0x42:  // unallocated and total pages
      r.bx = free_pages();
      r.dx = total_pages_;
      break;
    case 0x43: {  // allocate BX pages -> DX handle
      Faults* faults = pc_.machine() ? &pc_.machine()->faults() : nullptr;
      if (r.bx == 0) {
        status = kZeroPages;
      } else if (faults != nullptr && faults->fail(FaultKind::Allocate)) {
        status = kMoreThanFree;
      } else if (r.bx > total_pages_) {
        status = kMoreThanTotal;
      } else if (r.bx > free_pages()) {
        status = kMoreThanFree;
      } else {
        uint16_t handle = 1;
        while (handle <= kHandleLimit && handles_.count(handle)) ++handle;
        if (handle > kHandleLimit) {
          status = kNoHandles;
        } else {
          handles_[handle] = ZeroedBlock(size_t(r.bx) * kEmsPageSize);
          r.dx = handle;
        }
      }
      break;
    }
    case 0x44:  // map logical page BX of handle DX to physical page AL
      status = map(r.al(), r.bx, r.dx);
      break;
    case 0x45: {  // release handle DX
      auto it = handles_.find(r.dx);
      if (it == handles_.end()) {
        status = kBadHandle;
        break;
      }
      // Its pages leave the frame without being written back: the memory is gone.
      for (Mapping& m : mapped_) {
        if (m.handle == r.dx) m = Mapping{};
      }
      handles_.erase(it);
      break;
    }
    default:
      status = kBadFunction;
      break;
  }
  r.set_ah(status);
}

void Ems::write_back(uint8_t physical) {
  Mapping& m = mapped_[physical];
  if (m.handle == 0) return;
  // Most pages leave the frame as they came (a movie's frames are only read): comparing them
  // reads what copying would, and stores nothing.
  uint8_t* stored = stored_page(m.handle, m.page);
  const uint8_t* shown = frame_.get() + physical * kEmsPageSize;
  if (std::memcmp(stored, shown, kEmsPageSize) != 0) std::memcpy(stored, shown, kEmsPageSize);
  m = Mapping{};
}

uint8_t Ems::map(uint8_t physical, uint16_t logical, uint16_t handle) {
  if (physical > 3) return kBadPhysical;
  auto it = handles_.find(handle);
  if (it == handles_.end()) return kBadHandle;
  if (logical == 0xFFFF) {  // unmap
    write_back(physical);
    return kOk;
  }
  if (stored_page(handle, logical) == nullptr) return kBadLogical;
  // Mapping the page that is already there changes nothing the program can see: it would be
  // written back and read in again unchanged. Programs that map a page for each small piece
  // they write do this all the time, so it is worth the test.
  if (mapped_[physical].handle == handle && mapped_[physical].page == logical) return kOk;
  write_back(physical);
  uint8_t* const to = frame_.get() + physical * kEmsPageSize;
  mapped_[physical] = Mapping{handle, logical};
  // A logical page lives in one physical page at a time: when it is already in another one (a
  // window sliding on keeps its last page as its first), that copy holds its newest bytes and
  // moves across, leaving the other page unmapped, so no stale copy can later be written back
  // over newer bytes. The stored copy catches up when this physical page is written back.
  for (uint8_t other = 0; other < 4; ++other) {
    if (other != physical && mapped_[other].handle == handle && mapped_[other].page == logical) {
      std::memcpy(to, frame_.get() + other * kEmsPageSize, kEmsPageSize);
      mapped_[other] = Mapping{};
      return kOk;
    }
  }
  std::memcpy(to, stored_page(handle, logical), kEmsPageSize);
  return kOk;
}

}  // namespace vistrel::platform
