/*
 * Provides extended memory as numbered blocks kept in host memory. INT 2Fh reports the driver and
 * gives its entry point; a far call there picks a function by AH: query, allocate, free or move.
 * The blocks have no address in the program's memory, so the program reaches their contents by
 * copying with function 0Bh. Failures return AX = 0 with a code in BL.
 */
#include "platform/xms.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"

namespace vistrel::platform {

namespace {
// Handles run from 1 to 32; 0 stands for conventional memory in a move.
constexpr uint16_t kHandleLimit = 32;
// Error codes in BL.
constexpr uint8_t kBadFunction = 0x80, kNoMemory = 0xA0, kNoHandles = 0xA1, kBadHandle = 0xA2,
                  kBadSourceHandle = 0xA3, kBadSourceOffset = 0xA4, kBadDestHandle = 0xA5,
                  kBadDestOffset = 0xA6, kBadLength = 0xA7;

uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Read16(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
}  // namespace

Xms::Xms(Pc& pc, uint32_t kib) : pc_(pc), kib_(kib) {
  pc_.set_interrupt(0x2F, [](Regs& r) {
    if (r.ax == 0x4300) {
      r.set_al(0x80);
    } else if (r.ax == 0x4310) {
      r.es = far_seg(kXmsEntry);
      r.bx = far_off(kXmsEntry);
    }
  });
  pc_.set_far_entry(kXmsEntry, [this](Regs& r) { call(r); });
}

// Null for an unknown handle. The pointer must not be kept past the freeing of the block.
uint8_t* Xms::block(uint16_t handle) {
  auto it = blocks_.find(handle);
  return it == blocks_.end() ? nullptr : it->second.data();
}

uint32_t Xms::free_kib() const {
  uint32_t used = 0;
  for (const auto& [handle, b] : blocks_) used += uint32_t(b.size() / 1024);
  // Cannot wrap: allocation checks against this figure first, and blocks are whole KiB, so the
  // division loses nothing.
  return kib_ - used;
}

void Xms::call(Regs& r) {
  auto fail = [&](uint8_t code) {
    r.ax = 0;
    r.set_bl(code);
  };
  switch (r.ah()) {
    case 0x08: {
      // Sizes are 16-bit KiB counts: more than 65,535 KiB is reported as 65,535.
      uint32_t free = std::min<uint32_t>(free_kib(), 0xFFFF);
      r.ax = uint16_t(free);
      r.dx = uint16_t(free);
      r.set_bl(free == 0 ? kNoMemory : 0);
      break;
    }
    case 0x09: {
      if (r.dx > free_kib()) return fail(kNoMemory);
      // A simulated failure is taken before a handle is chosen, so there is nothing to undo.
      if (pc_.machine() && pc_.machine()->faults().fail(FaultKind::Allocate)) {
        return fail(kNoMemory);
      }
      // Takes the lowest free number, so freed handles are used again: with 1 and 3 in use the
      // next is 2.
      uint16_t handle = 1;
      while (handle <= kHandleLimit && blocks_.count(handle)) ++handle;
      if (handle > kHandleLimit) return fail(kNoHandles);
      blocks_[handle] = ZeroedBlock(size_t(r.dx) * 1024);
      r.ax = 1;
      r.dx = handle;
      break;
    }
    case 0x0A:
      // Nothing erased means the handle was not in use, which also covers freeing twice.
      if (blocks_.erase(r.dx) == 0) return fail(kBadHandle);
      r.ax = 1;
      break;
    case 0x0B: {
      if (r.buffer == nullptr) return fail(kBadFunction);
      uint8_t error = move(r.buffer);
      if (error != 0) return fail(error);
      r.ax = 1;
      break;
    }
    default:
      fail(kBadFunction);
      break;
  }
}

// The record is 16 packed bytes: length, source handle and offset, destination handle and offset.
// Returns 0 or the error code for BL.
uint8_t Xms::move(const uint8_t* record) {
  uint32_t length = Read32(record);
  uint16_t source_handle = Read16(record + 4);
  uint32_t source_offset = Read32(record + 6);
  uint16_t dest_handle = Read16(record + 10);
  uint32_t dest_offset = Read32(record + 12);
  if (length & 1) return kBadLength;

  // Where `length` bytes at (handle, offset) live on the host, or nullptr when they do not all
  // lie inside one block (conventional memory: inside one region of the address space).
  auto locate = [&](uint16_t handle, uint32_t offset) -> uint8_t* {
    // For handle 0 the offset field is a far pointer: segment 1234h with offset 10h is linear
    // 12350h.
    if (handle == 0) {
      uint32_t linear = uint32_t(far_seg(offset)) * 16 + far_off(offset);
      return pc_.span(linear, length);
    }
    auto it = blocks_.find(handle);
    // Compares with what is left after the offset, since a sum could overflow 32 bits. In a
    // 1024-byte block, offset 1000 leaves 24 bytes: a length of 24 passes and 26 fails.
    if (it == blocks_.end() || offset > it->second.size() || length > it->second.size() - offset)
      return nullptr;
    return it->second.data() + offset;
  };
  // Handles are checked first because locate returns null for a bad handle and a bad range alike,
  // and the two have different codes.
  if (source_handle != 0 && !blocks_.count(source_handle)) return kBadSourceHandle;
  if (dest_handle != 0 && !blocks_.count(dest_handle)) return kBadDestHandle;
  uint8_t* source = locate(source_handle, source_offset);
  if (source == nullptr) return kBadSourceOffset;
  uint8_t* dest = locate(dest_handle, dest_offset);
  if (dest == nullptr) return kBadDestOffset;
  // Source and destination may overlap within one block, which memcpy does not allow.
  std::memmove(dest, source, length);
  return 0;
}

}  // namespace vistrel::platform
