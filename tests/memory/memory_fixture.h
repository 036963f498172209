#pragma once
// Memory tests run on a whole emulated PC whose EMS, XMS and DOS memory sizes they choose.
#include <gtest/gtest.h>

#include <memory>

#include "host/options.h"
#include "memory/memory.h"
#include "support/test_machine.h"

namespace vistrel::test {

class MemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemory(); }
  void TearDown() override {
    ResetMemory();
    machine.reset();
  }
  void Boot(uint32_t ems_kib, uint32_t dos_kib, uint32_t xms_kib) {
    host::Options options;
    options.ems_kib = ems_kib;
    options.dos_kib = dos_kib;
    options.xms_kib = xms_kib;
    machine.reset();
    machine = std::make_unique<TestMachine>(options);
  }
  platform::Machine& m() { return machine->machine(); }

  std::unique_ptr<TestMachine> machine;
};

}  // namespace vistrel::test
