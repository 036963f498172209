// Every reader, player and loader met by a failing DOS, EMS or XMS at each point of a small
// case: the Nth open, read, seek or allocation fails (a read gives half of what was asked for).
// Whatever point fails, the run ends with a code and its exact message, or plays as if nothing
// happened; memory is given back, the text mode is back, and the run ends in good time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "lib/gif_writer.h"
#include "lib/pcx_writer.h"
#include "lib/picture_pattern.h"
#include "lib/tga_writer.h"
#include "platform/faults.h"
#include "support/program_reset.h"
#include "support/run_main.h"
#include "support/small_files.h"
#include "support/test_machine.h"

namespace vistrel {
namespace {

using platform::FaultKind;

constexpr uint16_t kWidth = 40, kHeight = 20;

std::vector<uint8_t> Gif() {
  tools::GifPicture p;
  p.width = kWidth;
  p.height = kHeight;
  p.global_palette = tools::GreyRampPalette();
  p.sub_block_size = 16;
  tools::GifFrame f;
  f.width = kWidth;
  f.height = kHeight;
  f.pixels = tools::PhotoPixels(kWidth, kHeight);
  p.frames.push_back(f);
  return tools::WriteGif(p);
}

std::vector<uint8_t> Pcx() {
  tools::PcxPicture p;
  p.width = kWidth;
  p.height = kHeight;
  p.pixels = tools::PhotoPixels(kWidth, kHeight);
  p.palette = tools::GreyRampPalette();
  return tools::WritePcx(p);
}

std::vector<uint8_t> Tga() {
  tools::TgaPicture t;
  t.width = kWidth;
  t.height = kHeight;
  t.image_type = 9;
  t.pixels = tools::PhotoPixels(kWidth, kHeight);
  t.palette = tools::GreyRampPalette();
  return tools::WriteTga(t);
}

// The message of each code the runs below may end with, for the file `name`.
std::string MessageOf(int code, const std::string& name) {
  const std::string eof = "Unexpected End of File: " + name + "\n";
  const std::string corrupt = "Bad or Corrupted File: " + name + "\n";
  switch (code) {
    case 1:
      return "Requires at least 200K of DOS memory for operation.\n";
    case 2:
      return ".FLC file too large for available EMS memory.\n";
    case 3:
      return "EMS manager failed to operate properly.  Reboot.\n";
    case 5:
      return "File not found: " + name + "\n";
    case 11:
    case 13:
    case 15:
    case 20:
      return eof;
    case 14:
    case 16:
    case 22:
      return corrupt;
    case 21:
      return "Not a supported FLI format\n";
    default:
      return "(no message expected for code " + std::to_string(code) + ")";
  }
}

struct FaultCase {
  const char* item;                  // what is played
  std::vector<std::string> command;  // the command line
  std::string file;                  // the file whose name the messages carry
  std::vector<int> codes;            // the codes a fault may end the run with
  FaultKind kind;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.item;
}

class FaultTable : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    dir.write("P.GIF", Gif());
    dir.write("P.PCX", Pcx());
    dir.write("P.TGA", Tga());
    dir.write("M.FLI", test::TwoPictureMovie(5));
    dir.write("S.TXT", "P.GIF P0.1\nM.FLI L1\n");
    dir.enter();
  }
  // One run with the `nth` call of `kind` failing (0: none). Returns the exit status and fills
  // what the run shows; the calls of `kind` made are counted in `calls`.
  int Run(const FaultCase& c, uint32_t nth, std::string& output, uint32_t& calls) {
    test::ResetProgram();
    host::Options options;
    options.ems_kib = c.item == std::string("DOS memory and XMS") ? 0 : 1024;
    test::TestMachine machine(options);
    platform::Machine& m = machine.machine();
    m.faults().arm(c.kind, nth);
    const int status = test::RunMain(c.command);
    output = machine.console_output();
    calls = m.faults().calls(c.kind);
    if (m.ems()) {
      EXPECT_EQ(m.ems()->free_pages(), m.ems()->total_pages()) << "EMS given back";
    }
    if (m.xms()) {
      EXPECT_EQ(m.xms()->blocks_held(), 0u) << "XMS given back";
    }
    EXPECT_EQ(test::BiosVideoMode(), 0x03) << "text mode back";
    EXPECT_LT(machine.now_ms(), 60'000) << "ends in good time";
    return status;
  }
  test::TempDir dir;
};

TEST_P(FaultTable, EveryFailingCallEndsWithACodeAndItsMessageOrPlays) {
  const FaultCase& c = GetParam();
  std::string output;
  uint32_t calls = 0;
  ASSERT_EQ(Run(c, 0, output, calls), 0) << output;
  ASSERT_GT(calls, 0u) << "the case makes calls of this kind";
  const std::regex script_prefix("^S\\.TXT at line [0-9]+ - ");
  for (uint32_t nth = 1; nth <= calls; ++nth) {
    SCOPED_TRACE("call " + std::to_string(nth) + " of " + std::to_string(calls) + " fails");
    uint32_t ignored = 0;
    const int status = Run(c, nth, output, ignored);
    if (status == 0) {
      EXPECT_EQ(output, "");
      continue;
    }
    EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), status), c.codes.end())
        << "status " << status << ": " << output;
    EXPECT_EQ(std::regex_replace(output, script_prefix, ""), MessageOf(status, c.file));
  }
}

const std::vector<int> kGif = {1, 2, 5, 13, 14}, kPcx = {1, 2, 5, 15, 16}, kTga = {1, 2, 5, 11},
                       kFli = {1, 2, 5, 20, 21, 22};

std::vector<FaultCase> Cases() {
  std::vector<FaultCase> cases;
  for (FaultKind kind : {FaultKind::Open, FaultKind::Read, FaultKind::Allocate}) {
    cases.push_back({"GIF", {"P.GIF", "P0.1"}, "P.GIF", kGif, kind});
    cases.push_back({"PCX", {"P.PCX", "P0.1"}, "P.PCX", kPcx, kind});
    cases.push_back({"TGA", {"P.TGA", "P0.1"}, "P.TGA", kTga, kind});
    cases.push_back({"FLI", {"M.FLI", "L1"}, "M.FLI", kFli, kind});
    cases.push_back({"DOS memory and XMS", {"M.FLI", "L1"}, "M.FLI", kFli, kind});
  }
  // Seeks: the PCX reader's to the palette, and the FLI player's back to the loop's start.
  cases.push_back({"PCX", {"P.PCX", "P0.1"}, "P.PCX", kPcx, FaultKind::Seek});
  cases.push_back({"FLI twice", {"M.FLI", "L2"}, "M.FLI", kFli, FaultKind::Seek});
  return cases;
}

const char* KindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::Open:
      return "Open";
    case FaultKind::Read:
      return "Read";
    case FaultKind::Seek:
      return "Seek";
    case FaultKind::Write:
      return "Write";
    case FaultKind::Allocate:
      return "Allocate";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(ReadersPlayersLoaders, FaultTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           std::string item;
                           for (char ch : std::string(info.param.item)) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) item += ch;
                           }
                           return item + KindName(info.param.kind);
                         });

}  // namespace
}  // namespace vistrel
