// Every reader, player, loader and snapshot writer met by a failing DOS, EMS or XMS at each
// point of a small case: the Nth open, read, seek, write or allocation fails (a read gives half
// of what was asked for, a write half and the disk is full from then on). Whatever point fails,
// the run ends with a code and its exact message, or plays as if nothing happened; memory is
// given back, the text mode is back, the run ends in good time, and a snapshot is either whole
// or not there at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "image/program_fixture.h"
#include "lib/flc_writer.h"
#include "lib/fli_writer.h"
#include "lib/gif_writer.h"
#include "lib/pcx_writer.h"
#include "lib/picture_pattern.h"
#include "lib/tga_writer.h"
#include "lib/vsl_writer.h"
#include "movie/flc_pictures.h"
#include "platform/faults.h"
#include "support/error_messages.h"
#include "support/program_reset.h"
#include "support/run_main.h"
#include "support/small_files.h"
#include "support/test_machine.h"
#include "support/vsl_pictures.h"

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

// Two pictures, half of each noise in values of C0h and up: a snapshot of either takes more
// than one write in every format (PCX doubles such bytes), so that the disk can fill at each.
std::vector<uint8_t> NoiseMovie() {
  std::vector<tools::FliPicture> pictures(2);
  uint32_t s = 2463534242u;
  for (tools::FliPicture& p : pictures) {
    p.pixels.assign(tools::FLI_PICTURE_BYTES, 0x21);
    for (size_t i = 0; i < p.pixels.size() / 2; ++i) {
      uint8_t& v = p.pixels[i];
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      v = uint8_t(0xC0 | (s & 0x3F));
    }
    p.palette.assign(tools::FLI_PALETTE_BYTES, uint8_t(s & 0x3F));
  }
  return tools::EncodeFli(pictures, 5);
}

std::vector<uint8_t> Flc(int width, int height) {
  std::vector<tools::FlcPicture> pictures;
  for (int i = 0; i < 2; ++i) pictures.push_back(test::FlcTestPicture(width, height, i));
  return tools::EncodeFlc(pictures);
}

// Memory of the emulated PC in KiB.
struct Memory {
  uint32_t ems = 1024, xms = 65536, dos = 560;
};
const Memory kEms{}, kDosAndXms{0, 65536, 560}, kStreamXms{0, 65536, 256}, kStreamFile{0, 0, 256};

// A snapshot key typed while the movie is stopped on a frame, then Esc.
struct Snapshot {
  char key = 0;  // 0: none
  int code = 0;  // the format's code for a short write
};

struct FaultCase {
  const char* item;                  // what is played
  std::vector<std::string> command;  // the command line
  std::string file;                  // the file whose name the messages carry
  std::vector<int> codes;            // the codes a fault may end the run with
  FaultKind kind;
  Memory memory = kEms;
  Snapshot snapshot = {};
};

// What a run left behind.
struct RunResult {
  int status = -1;
  std::string output;
  uint32_t calls = 0;         // calls of the case's kind
  std::string snapshot_name;  // the snapshot file in the folder, "" when none
  std::vector<uint8_t> snapshot;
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
    dir.write("N.FLI", NoiseMovie());
    dir.write("F.FLC", Flc(40, 30));
    dir.write("B.FLC", Flc(640, 480));
    dir.write("D.VSL", tools::EncodeVsl(test::VslPictures(3), tools::VslFamily::Direct));
    dir.write("Q.VSL", tools::EncodeVsl(test::VslPictures(3), tools::VslFamily::Planar));
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      inputs.insert(e.path().filename().string());
    }
    dir.enter();
  }
  // One run with the `nth` call of the case's kind failing (0: none); a Write fault leaves the
  // disk full from that write on.
  RunResult Run(const FaultCase& c, uint32_t nth) {
    test::ResetProgram();
    host::Options options;
    options.ems_kib = c.memory.ems;
    options.xms_kib = c.memory.xms;
    options.dos_kib = c.memory.dos;
    if (c.snapshot.key != 0) {
      options.keys = {test::KeyAt(0.55, 0x1F53), test::KeyAt(1.0, uint16_t(c.snapshot.key)),
                      test::KeyAt(3.0, test::KEY_ESC)};  // S (stop), the snapshot key, Esc
    }
    test::TestMachine machine(options);
    platform::Machine& m = machine.machine();
    if (c.kind == FaultKind::Write) {
      m.faults().arm_from(c.kind, nth);
    } else {
      m.faults().arm(c.kind, nth);
    }
    RunResult r;
    r.status = test::RunMain(c.command);
    r.output = machine.console_output();
    r.calls = m.faults().calls(c.kind);
    if (m.ems()) {
      EXPECT_EQ(m.ems()->free_pages(), m.ems()->total_pages()) << "EMS given back";
    }
    if (m.xms()) {
      EXPECT_EQ(m.xms()->blocks_held(), 0u) << "XMS given back";
    }
    EXPECT_EQ(test::BiosVideoMode(), 0x03) << "text mode back";
    EXPECT_LT(machine.now_ms(), 60'000) << "ends in good time";
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      if (c.snapshot.key == 0 || inputs.contains(name)) continue;
      EXPECT_EQ(r.snapshot_name, "") << "one snapshot only";
      r.snapshot_name = name;
      r.snapshot = dir.read(name);
      std::filesystem::remove(e.path());
    }
    return r;
  }
  test::TempDir dir;
  std::set<std::string> inputs;  // the files the cases play
};

TEST_P(FaultTable, EveryFailingCallEndsWithACodeAndItsMessageOrPlays) {
  const FaultCase& c = GetParam();
  const RunResult clean = Run(c, 0);
  ASSERT_EQ(clean.status, 0) << clean.output;
  ASSERT_GT(clean.calls, 0u) << "the case makes calls of this kind";
  if (c.snapshot.key != 0) {
    ASSERT_NE(clean.snapshot_name, "") << "the snapshot is written";
  }
  const std::regex script_prefix("^S\\.TXT at line [0-9]+ - ");
  const bool dos_memory = c.memory.ems == 0;
  for (uint32_t nth = 1; nth <= clean.calls; ++nth) {
    SCOPED_TRACE("call " + std::to_string(nth) + " of " + std::to_string(clean.calls) + " fails");
    const RunResult r = Run(c, nth);
    // A snapshot is the clean run's, whole, or none; one that could not be finished is gone.
    if (r.snapshot_name != "") {
      EXPECT_EQ(r.snapshot_name, clean.snapshot_name);
      EXPECT_TRUE(r.snapshot == clean.snapshot) << "a partial snapshot stayed";
    }
    if (r.status == 0) {
      EXPECT_EQ(r.output, "");
      continue;
    }
    EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), r.status), c.codes.end())
        << "status " << r.status << ": " << r.output;
    const bool snapshot_failed = c.snapshot.key != 0 && r.status == c.snapshot.code;
    if (snapshot_failed) {
      EXPECT_EQ(r.snapshot_name, "") << "the unfinished snapshot is removed";
    }
    EXPECT_EQ(
        std::regex_replace(r.output, script_prefix, ""),
        test::ErrorMessage(r.status, snapshot_failed ? clean.snapshot_name : c.file, dos_memory));
  }
}

const std::vector<int> kGif = {1, 2, 5, 13, 14}, kPcx = {1, 2, 5, 15, 16}, kTga = {1, 2, 5, 11},
                       kFli = {1, 2, 5, 20, 21, 22}, kFlc = {1, 2, 5, 23, 24, 25},
                       kVsl = {1, 5, 18};

std::vector<int> With(std::vector<int> codes, int code) {
  codes.push_back(code);
  return codes;
}

std::vector<FaultCase> Cases() {
  std::vector<FaultCase> cases;
  for (FaultKind kind : {FaultKind::Open, FaultKind::Read, FaultKind::Allocate}) {
    cases.push_back({"GIF", {"P.GIF", "P0.1"}, "P.GIF", kGif, kind});
    cases.push_back({"PCX", {"P.PCX", "P0.1"}, "P.PCX", kPcx, kind});
    cases.push_back({"TGA", {"P.TGA", "P0.1"}, "P.TGA", kTga, kind});
    cases.push_back({"FLI", {"M.FLI", "L1"}, "M.FLI", kFli, kind});
    cases.push_back({"DOS memory and XMS", {"M.FLI", "L1"}, "M.FLI", kFli, kind, kDosAndXms});
  }
  // FLC movies whole in EMS and in DOS memory, and streamed a frame at a time from XMS and from
  // the file; VSL movies of both families. Two passes each, so that every way back to the
  // movie's start is taken.
  for (FaultKind kind : {FaultKind::Open, FaultKind::Read, FaultKind::Seek, FaultKind::Allocate}) {
    cases.push_back({"FLC in EMS", {"F.FLC", "L2"}, "F.FLC", kFlc, kind});
    cases.push_back({"FLC in DOS memory", {"F.FLC", "L2"}, "F.FLC", kFlc, kind, kDosAndXms});
    cases.push_back({"FLC from XMS", {"B.FLC", "L2"}, "B.FLC", kFlc, kind, kStreamXms});
    cases.push_back({"FLC from the file", {"B.FLC", "L2"}, "B.FLC", kFlc, kind, kStreamFile});
    cases.push_back({"VSL direct", {"D.VSL", "L2"}, "D.VSL", kVsl, kind});
    cases.push_back({"VSL four planes", {"Q.VSL", "L2"}, "Q.VSL", kVsl, kind});
  }
  // Snapshots of a stopped movie: making the file, every write of it, and everything else.
  const struct {
    const char* item;
    Snapshot snapshot;
  } shots[] = {
      {"TGA snapshot", {'T', 11}}, {"GIF snapshot", {'G', 13}}, {"PCX snapshot", {'P', 15}}};
  for (const auto& shot : shots) {
    for (FaultKind kind :
         {FaultKind::Open, FaultKind::Write, FaultKind::Seek, FaultKind::Allocate}) {
      cases.push_back({shot.item,
                       {"N.FLI", "L0"},
                       "N.FLI",
                       With(kFli, shot.snapshot.code),
                       kind,
                       kEms,
                       shot.snapshot});
    }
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

INSTANTIATE_TEST_SUITE_P(ReadersPlayersLoadersWriters, FaultTable, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) {
                           std::string item;
                           for (char ch : std::string(info.param.item)) {
                             if (std::isalnum(static_cast<unsigned char>(ch))) item += ch;
                           }
                           return item + KindName(info.param.kind);
                         });

}  // namespace
}  // namespace vistrel
