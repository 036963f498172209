#pragma once
// A machine with memory set up, a scratch folder, and the reader helpers.
#include <gtest/gtest.h>

#include "control/fatal_error.h"
#include "image/picture_reading.h"
#include "memory/memory.h"
#include "support/test_machine.h"

namespace vistrel::test {

class PictureReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(Init_Memory(), 0); }
  void TearDown() override {
    ResetMemory();
    ResetFatalError();
  }

  TestMachine machine;
  TempDir dir;
};

}  // namespace vistrel::test
