#pragma once
// An expanded memory manager (LIM EMS) over plain memory. The device header with the name
// "EMMXXXX0" at offset 0Ah lies in the segment of the INT 67h vector, where programs look for
// it. The page frame at D000h is a real 64 KiB buffer of four 16 KiB physical pages: mapping a
// logical page copies it in (from another physical page when it is mapped there), after the
// page it replaces has been written back to its handle.
// Functions 40h-45h.
#include <cstdint>
#include <map>
#include <memory>

#include "platform/pc.h"
#include "platform/zeroed_block.h"

namespace vistrel::platform {

constexpr uint16_t kEmsFrameSegment = 0xD000;
constexpr uint16_t kEmsDriverSegment = 0xC900;
constexpr uint32_t kEmsPageSize = 16384;

class Ems {
 public:
  Ems(Pc& pc, uint32_t kib);
  ~Ems();
  uint16_t total_pages() const { return total_pages_; }
  uint16_t free_pages() const;
  // The stored bytes of a handle's logical page (as last written back: a page moved from one
  // physical page to another is written back when it leaves the second); tests look here.
  uint8_t* stored_page(uint16_t handle, uint16_t page);

 private:
  struct Mapping {
    uint16_t handle = 0;  // 0: nothing mapped
    uint16_t page = 0;
  };
  void call(Regs& r);
  uint8_t map(uint8_t physical, uint16_t logical, uint16_t handle);
  void write_back(uint8_t physical);

  Pc& pc_;
  uint16_t total_pages_;
  std::unique_ptr<uint8_t[]> header_;
  std::unique_ptr<uint8_t[]> frame_;
  std::map<uint16_t, ZeroedBlock> handles_;
  Mapping mapped_[4];
};

}  // namespace vistrel::platform
