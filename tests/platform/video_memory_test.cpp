#include <numeric>

#include "adapter_fixture.h"

namespace vistrel::adapter_test {
namespace {

constexpr uint16_t SEQ = 0x3C4, GC = 0x3CE, CRTC = 0x3D4;

class VideoMemoryTest : public AdapterTest {
 protected:
  void SetUp() override {
    Attach();
    int10(0x0013);
  }
  // The register writes that turn mode 13h into the unchained two-page layout.
  void Unchain() {
    out16(SEQ, 0x04, 0x06);
    out16(CRTC, 0x14, 0x00);
    out16(CRTC, 0x17, 0xE3);
    out16(SEQ, 0x02, 0x00);
  }
  void Rechain() {
    out16(SEQ, 0x04, 0x0E);
    out16(CRTC, 0x14, 0x40);
    out16(CRTC, 0x17, 0xA3);
    out16(SEQ, 0x02, 0x0F);
  }
};

TEST_F(VideoMemoryTest, ChainedByteLandsInPlaneOfItsLowBitsAtAddressWithThemCleared) {
  for (uint32_t a = 0; a < 64000; ++a) video()[a] = uint8_t(a * 7 + (a >> 8));
  Picture();  // the window is written back when the picture is taken
  for (uint32_t a : {0u, 1u, 2u, 3u, 4u, 321u, 63999u}) {
    EXPECT_EQ(card().memory.plane(a & 3)[a & ~3u], uint8_t(a * 7 + (a >> 8))) << "address " << a;
  }
  // Offsets that are not a multiple of four are not reached by chained addresses.
  EXPECT_EQ(card().memory.plane(0)[1], 0);
}

TEST_F(VideoMemoryTest, UnchainedReadsSeeChainedWritesAndChainedReadsSeePlaneWrites) {
  for (uint32_t a = 0; a < 64000; ++a) video()[a] = uint8_t(a ^ (a >> 8));
  Unchain();
  for (uint8_t plane = 0; plane < 4; ++plane) {
    out16(GC, 0x04, plane);
    for (uint32_t off : {0u, 4u, 320u, 63996u}) {
      const uint32_t a = off + plane;
      EXPECT_EQ(*video(uint16_t(off)), uint8_t(a ^ (a >> 8))) << "plane " << int(plane);
    }
  }
  // Now the other way: write plane 2 at offset 8 and read it back chained at address 10.
  out16(SEQ, 0x02, 0x04);
  *video(8) = 0xAB;
  Rechain();
  EXPECT_EQ(*video(10), 0xAB);
  EXPECT_EQ(*video(8), uint8_t(8 ^ 0));  // plane 0 untouched
}

TEST_F(VideoMemoryTest, MapMaskChoosesThePlanesAWriteReaches) {
  Unchain();
  struct Case {
    uint8_t mask;
    uint8_t value;
  };
  // Each row writes over the whole page; later rows overwrite only their planes.
  const Case cases[] = {{0x0F, 0x11}, {0x05, 0x22}, {0x08, 0x33}, {0x00, 0x44}};
  uint8_t expect[4] = {0, 0, 0, 0};
  for (const Case& c : cases) {
    out16(SEQ, 0x02, c.mask);
    std::fill(video(), video() + 16000, c.value);
    for (int p = 0; p < 4; ++p) {
      if (c.mask & (1 << p)) expect[p] = c.value;
    }
    out16(SEQ, 0x02, 0x00);  // write-back point
    for (int p = 0; p < 4; ++p) {
      EXPECT_EQ(card().memory.plane(p)[0], expect[p]) << "mask " << int(c.mask) << " plane " << p;
      EXPECT_EQ(card().memory.plane(p)[15999], expect[p]);
      EXPECT_EQ(card().memory.plane(p)[16000], 0);
    }
  }
}

TEST_F(VideoMemoryTest, SameValueWrittenPlaneByPlaneReachesEveryPlane) {
  // Fill all planes with 9, then clear them one plane at a time with zeros while the read map
  // still selects plane 0: each plane must end up cleared, although after the first pass the
  // window already shows zeros.
  Unchain();
  out16(SEQ, 0x02, 0x0F);
  std::fill(video(), video() + 16000, 9);
  out16(GC, 0x04, 0);
  for (uint8_t mask : {1, 2, 4, 8}) {
    out16(SEQ, 0x02, mask);
    std::fill(video(), video() + 16000, 0);
  }
  out16(SEQ, 0x02, 0x00);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(card().memory.plane(p)[0], 0) << "plane " << p;
    EXPECT_EQ(card().memory.plane(p)[15999], 0) << "plane " << p;
  }
}

TEST_F(VideoMemoryTest, ModeSetClearsMemoryUnlessAskedToKeepIt) {
  video()[100] = 5;
  int10(0x0093);  // bit 7: keep video memory
  EXPECT_EQ(video()[100], 5);
  int10(0x0013);
  EXPECT_EQ(video()[100], 0);
  EXPECT_EQ(card().memory.plane(0)[100], 0);
}

}  // namespace
}  // namespace vistrel::adapter_test
