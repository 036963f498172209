/*
 * Checks the emulated video BIOS through the calls, ports and memory a DOS program uses: VESA
 * controller and mode information, mode setting, the equipment byte, and what is left once the
 * adapter is gone. Each test attaches an adapter before its first int10, since the options given
 * then decide what the BIOS reports. Answers come back as raw little-endian bytes, so fields are
 * picked out by offset, and tests that look at modes walk the BIOS's own list and sort out the
 * packed-pixel entries.
 */
#include <cstring>
#include <string>

#include "adapter_fixture.h"

namespace vistrel::adapter_test {
namespace {

uint16_t Word(const uint8_t* p) {
  return uint16_t(p[0] | (p[1] << 8));
}
// The low word comes first, so a far pointer stored as offset then segment reads correctly: bytes
// 40 00 00 C0 give 0xC0000040, that is C000:0040.
uint32_t Dword(const uint8_t* p) {
  return Word(p) | (uint32_t(Word(p + 2)) << 16);
}

class VesaBiosTest : public AdapterTest {
 protected:
  // Walks the BIOS the way a 256-colour program does: controller information, then the mode
  // list it points to, one mode information block per number.
  struct Seen {
    uint16_t number;
    std::vector<uint8_t> info;
  };
  std::vector<Seen> ModesOffered() {
    std::vector<uint8_t> block(256, 0xEE);
    platform::Regs r = int10(0x4F00, 0, 0, 0, block.data());
    EXPECT_EQ(r.ax, 0x004F);
    const uint32_t list = Dword(&block[14]);
    const uint8_t* p = platform::MK_FP(platform::far_seg(list), platform::far_off(list));
    EXPECT_NE(p, nullptr);
    std::vector<Seen> seen;
    // The list ends at 0xFFFF. The test of p is needed because EXPECT_NE records a null pointer
    // but lets the function run on.
    for (; p && Word(p) != 0xFFFF; p += 2) {
      std::vector<uint8_t> info(256, 0xEE);
      int10(0x4F01, 0, Word(p), 0, info.data());
      seen.push_back({Word(p), info});
    }
    return seen;
  }
  static bool Usable(const std::vector<uint8_t>& info) {
    // Supported, extended information present and graphics (bits 0, 1 and 4), 8 bits per pixel,
    // packed-pixel memory model. A block still holding its 0xEE filling is refused: 0xEEEE & 0x13
    // is 0x02.
    return (Word(&info[0]) & 0x13) == 0x13 && info[25] == 8 && info[27] == 4;
  }
};

TEST_F(VesaBiosTest, ControllerInformationPointsAtItsStringAndModeList) {
  Attach();
  std::vector<uint8_t> block(256, 0xEE);
  platform::Regs r = int10(0x4F00, 0, 0, 0, block.data());
  EXPECT_EQ(r.ax, 0x004F);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "VESA");
  EXPECT_GE(Word(&block[4]), 0x0102);
  const uint32_t oem = Dword(&block[6]);
  const uint8_t* s = platform::MK_FP(platform::far_seg(oem), platform::far_off(oem));
  ASSERT_NE(s, nullptr);
  EXPECT_GT(std::strlen(reinterpret_cast<const char*>(s)), 0u);
  EXPECT_GE(Word(&block[18]), 64);  // at least 4 MiB in 64 KiB units
}

TEST_F(VesaBiosTest, PackedPixelModesComeInTheConfiguredOrderAmongOthersToSkip) {
  host::Options o;
  // 640x480 stands here twice on purpose: the comparison below wants both entries, each in its
  // place.
  o.vesa_modes = {{800, 600}, {640, 480}, {320, 240}, {640, 480}};
  Attach(o);
  std::vector<std::pair<uint16_t, uint16_t>> usable;
  bool met_other = false;
  for (const Seen& s : ModesOffered()) {
    if (Usable(s.info)) {
      usable.emplace_back(Word(&s.info[18]), Word(&s.info[20]));
    } else {
      met_other = true;
    }
  }
  EXPECT_EQ(usable, (std::vector<std::pair<uint16_t, uint16_t>>{
                        {800, 600}, {640, 480}, {320, 240}, {640, 480}}));
  EXPECT_TRUE(met_other) << "the BIOS should also list modes a 256-colour program must skip";
}

TEST_F(VesaBiosTest, ModeInformationDescribesOneBankedReadWriteWindow) {
  for (uint32_t granularity : {64u, 16u, 4u, 1u}) {
    SCOPED_TRACE(granularity);
    host::Options o;
    o.granularity_kib = granularity;
    Attach(o);
    for (const Seen& s : ModesOffered()) {
      if (!Usable(s.info)) continue;
      const uint8_t* b = s.info.data();
      EXPECT_EQ(b[2] & 7, 7);  // window A exists, readable, writable
      EXPECT_EQ(b[3] & 1, 0);  // no window B
      EXPECT_EQ(Word(b + 4), granularity);
      EXPECT_EQ(Word(b + 6), 64);
      EXPECT_EQ(Word(b + 8), 0xA000);
      EXPECT_GE(Word(b + 16), Word(b + 18));  // a scan line holds at least the width
      // The window function is real code the program can call.
      platform::Regs r;
      // BX 0 asks to set window A and DX 0 is its position, the start of video memory, which is
      // valid at every granularity.
      r.bx = 0;
      r.dx = 0;
      EXPECT_NO_THROW(pc().call_far(Dword(b + 12), r));
    }
  }
}

TEST_F(VesaBiosTest, WithoutVesaTheCallsComeBackUntouched) {
  host::Options o;
  o.vesa = false;
  Attach(o);
  std::vector<uint8_t> block(256, 0xEE);
  // A VESA BIOS answers 0x004F, so AX coming back as it was sent is how a program learns there is
  // none.
  EXPECT_EQ(int10(0x4F00, 0, 0, 0, block.data()).ax, 0x4F00);
  EXPECT_EQ(block[0], 0xEE);
  EXPECT_EQ(int10(0x4F02, 0x101).ax, 0x4F02);
  EXPECT_EQ(int10(0x0F00).al(), 0x03);
}

TEST_F(VesaBiosTest, SetModeAndGetModeAcrossBiosAndVesaModes) {
  Attach({}, true);
  EXPECT_TRUE(screen_log.opened.empty()) << "no window before the first graphics mode";
  const int closed_at_start = screen_log.closed;
  struct Step {
    uint16_t ax, bx;
    uint16_t expect_ax;
    uint16_t width, height;
    bool graphics;
  };
  // Mode 0x0777 is refused with 0x014F, and the 1024x768 mode set before it must stay. The text
  // mode's size is in characters.
  const Step steps[] = {
      {0x0013, 0, 0x0013, 320, 200, true},       {0x4F02, 0x0101, 0x004F, 640, 480, true},
      {0x4F02, 0x0105, 0x004F, 1024, 768, true}, {0x4F02, 0x0777, 0x014F, 1024, 768, true},
      {0x0003, 0, 0x0003, 80, 25, false},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(int10(s.ax, s.bx).ax, s.expect_ax);
    EXPECT_EQ(card().mode.width, s.width);
    EXPECT_EQ(card().mode.height, s.height);
    EXPECT_EQ(card().mode.graphics(), s.graphics);
  }
  EXPECT_EQ(int10(0x0F00).al(), 0x03);
  // Four graphics steps but three openings: the refused mode opens nothing.
  EXPECT_EQ(screen_log.opened,
            (std::vector<std::pair<uint16_t, uint16_t>>{{320, 200}, {640, 480}, {1024, 768}}));
  EXPECT_EQ(screen_log.closed, closed_at_start + 1);
}

TEST_F(VesaBiosTest, EquipmentByteAndStartModeFollowThePrimaryDisplay) {
  struct Case {
    bool mono;
    uint8_t bits;
    uint8_t mode;
  };
  for (const Case& c : {Case{false, 0x20, 0x03}, Case{true, 0x30, 0x07}}) {
    host::Options o;
    o.mono = c.mono;
    // Set before Attach, which merges in the display bits: 0x41 becomes 0x61 for colour and 0x71
    // for mono.
    low_memory[0x410] = 0x41;  // other equipment bits stay as they are
    Attach(o);
    EXPECT_EQ(low_memory[0x410], 0x41 | c.bits) << "mono " << c.mono;
    EXPECT_EQ(int10(0x0F00).al(), c.mode);
  }
}

}  // namespace
}  // namespace vistrel::adapter_test

namespace vistrel::adapter_test {
namespace {

TEST_F(AdapterTest, APcThatOutlivesItsAdapterNoLongerReachesIt) {
  Attach();
  int10(0x4F02, 0x101);
  // The adapter goes while a VESA mode is set; from here ports read 0xFF, int10 leaves AX alone,
  // and the window at A000 has no memory behind it.
  adapter.reset();
  EXPECT_EQ(in(0x3DA), 0xFF);
  out(0x3C8, 0);
  EXPECT_EQ(int10(0x4F02, 0x101).ax, 0x4F02);
  platform::Regs r;
  EXPECT_NO_THROW(pc().call_far(platform::make_far(0xC000, 0x0040), r));
  EXPECT_EQ(pc().pointer(0xA000, 0), nullptr);
}

}  // namespace
}  // namespace vistrel::adapter_test
