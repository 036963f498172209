// The VSL decoders: the writer's codes give back the picture, the codes mean what the format
// says, and malformed streams stay inside their data and their picture or page.
#include <cstring>
#include <functional>

#include "lib/vsl_codes.h"
#include "movie/decode_vsl.h"
#include "movie/planar.h"
#include "movie/planar_fixture.h"
#include "support/vsl_pictures.h"

namespace vistrel {
namespace {

using test::VslPixels;
using tools::Bytes;

// A linear picture with guard bytes behind it that no decoder may touch.
struct Guarded {
  static constexpr size_t GUARD = 4096;
  Bytes bytes = Bytes(VSL_PICTURE_BYTES + GUARD, 0xA5);
  uint8_t* picture() { return bytes.data(); }
  Bytes Picture() const { return Bytes(bytes.begin(), bytes.begin() + VSL_PICTURE_BYTES); }
  bool GuardIntact() const {
    return std::all_of(bytes.begin() + VSL_PICTURE_BYTES, bytes.end(),
                       [](uint8_t v) { return v == 0xA5; });
  }
};

Bytes Words(std::initializer_list<uint16_t> words) {
  Bytes out;
  for (uint16_t w : words) {
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(w >> 8));
  }
  return out;
}

TEST(VslLinearDecode, WriterCodesGiveThePictureBack) {
  const Bytes before = VslPixels(0), after = VslPixels(1);
  Guarded g;
  const Bytes rll = tools::VslRllData(after.data());
  EXPECT_EQ(DecodeRLL(rll.data(), uint32_t(rll.size()), g.picture()), 1);
  EXPECT_EQ(g.Picture(), after);

  std::memcpy(g.picture(), before.data(), VSL_PICTURE_BYTES);
  const Bytes delta = tools::VslDeltaData(before.data(), after.data());
  EXPECT_LT(delta.size(), 8000u);  // only the block moved
  EXPECT_EQ(DecodeDelta(delta.data(), uint32_t(delta.size()), g.picture()), 1);
  EXPECT_EQ(g.Picture(), after);
  EXPECT_TRUE(g.GuardIntact());
}

TEST(VslLinearDecode, CodesMeanWhatTheFormatSays) {
  Guarded g;
  // RLL: 8003h 1234h is a run of four words; then 2 literal words (0001h); the rest one run.
  const Bytes rll = Words({0x8003, 0x1234, 0x0001, 0xBBAA, 0xDDCC, 0x8000 | (32000 - 7), 0x0909});
  ASSERT_EQ(DecodeRLL(rll.data(), uint32_t(rll.size()), g.picture()), 1);
  const Bytes head = {0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0x34, 0x12, 0xAA, 0xBB, 0xCC, 0xDD, 9};
  EXPECT_EQ(Bytes(g.bytes.begin(), g.bytes.begin() + 13), head);
  EXPECT_EQ(g.bytes[63999], 9);

  // Delta: skip 3 words, a run of 2 words 5656h, 1 literal word, skip the rest.
  std::memset(g.picture(), 0x11, VSL_PICTURE_BYTES);
  const Bytes delta = Words(
      {0xC003, 0x8002, 0x5656, 0x0001, 0x7877, 0xC000 | 0x3FFF, 0xC000 | (32000 - 6 - 0x3FFF)});
  ASSERT_EQ(DecodeDelta(delta.data(), uint32_t(delta.size()), g.picture()), 1);
  const Bytes changed = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x56,
                         0x56, 0x56, 0x56, 0x77, 0x78, 0x11};
  EXPECT_EQ(Bytes(g.bytes.begin(), g.bytes.begin() + 13), changed);
  EXPECT_TRUE(g.GuardIntact());
}

// Codes that claim more than the picture stop at its end; data that ends before the picture
// is done is refused, without a read past it (the sanitizer build checks that).
TEST(VslLinearDecode, MalformedStreamsStayInsideDataAndPicture) {
  struct Case {
    const char* what;
    Bytes data;
    bool decoded;
    std::function<int(const uint8_t*, uint32_t, uint8_t*)> decode;
  };
  const Case cases[] = {
      {"RLL run past the end", Words({0xFFFF, 0x4242}), true, DecodeRLL},
      {"RLL literal with too few words", Words({0x0004, 0x1111, 0x2222}), false, DecodeRLL},
      {"RLL run without its word", Words({0x8005}), false, DecodeRLL},
      {"RLL stream ending early", Words({0x8010, 0x3333}), false, DecodeRLL},
      {"delta codes adding up to more than 32,000 words", Words({0xFFFF, 0xFFFF, 0x8F00, 0x4444}),
       true, DecodeDelta},
      {"delta literal cut short", Words({0xC010, 0x0003, 0x1234}), false, DecodeDelta},
      {"delta stream ending early", Words({0xC010}), false, DecodeDelta},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Guarded g;
    EXPECT_EQ(c.decode(c.data.data(), uint32_t(c.data.size()), g.picture()), c.decoded ? 1 : 0);
    EXPECT_TRUE(g.GuardIntact());
  }
}

class VslPlanarDecode : public test::PlanarFixture {
 protected:
  void SetUp() override {
    PlanarFixture::SetUp();
    Init_Planar();
  }
  // The page at `offset` of every plane, as a linear picture.
  Bytes Page(uint16_t offset) {
    Bytes picture(VSL_PICTURE_BYTES);
    for (int p = 0; p < 4; ++p) {
      const Bytes plane = Plane(p);
      for (uint32_t k = 0; k < VSL_PLANE_BYTES; ++k) picture[p + 4 * k] = plane[offset + k];
    }
    return picture;
  }
};

TEST_F(VslPlanarDecode, WriterCodesDrawTheHiddenPageAndFlipToIt) {
  const Bytes first = VslPixels(2), second = VslPixels(3), third = VslPixels(4);
  const Bytes rll4 = tools::VslRll4Data(first.data());
  ASSERT_EQ(DecodeRLL4(rll4.data(), uint32_t(rll4.size())), 1);
  EXPECT_EQ(card().crtc.start_address(), PLANAR_PAGE_BYTES);
  EXPECT_EQ(Page(PLANAR_PAGE_BYTES), first);
  const Bytes rll4b = tools::VslRll4Data(second.data());
  ASSERT_EQ(DecodeRLL4(rll4b.data(), uint32_t(rll4b.size())), 1);
  EXPECT_EQ(card().crtc.start_address(), 0);
  // The hidden page now holds the first picture: a delta against it gives the third.
  const Bytes delta4 = tools::VslDelta4Data(first.data(), third.data());
  ASSERT_EQ(DecodeDelta4(delta4.data(), uint32_t(delta4.size())), 1);
  EXPECT_EQ(card().crtc.start_address(), PLANAR_PAGE_BYTES);
  EXPECT_EQ(Page(PLANAR_PAGE_BYTES), third);
  EXPECT_EQ(Page(0), second);
}

TEST_F(VslPlanarDecode, DeltaSkipCodesAndRunsPastThePage) {
  // Per plane: 41h skips 128, a literal of one byte; 05h skips 6, a run of 3; then runs of 64,
  // the last of which goes on past the page's end and must stop there (the next code is then
  // the next plane's).
  Bytes plane = {0x41, 0xC0, 0x77, 0x05, 0x82, 0x66};
  for (int i = 0; i < 248; ++i) {
    plane.push_back(0xBF);
    plane.push_back(0x55);
  }
  Bytes data;
  for (int p = 0; p < 4; ++p) data.insert(data.end(), plane.begin(), plane.end());
  ASSERT_EQ(DecodeDelta4(data.data(), uint32_t(data.size())), 1);
  for (int p = 0; p < 4; ++p) {
    const Bytes v = Plane(p);
    const uint32_t page = PLANAR_PAGE_BYTES;
    EXPECT_EQ(v[page + 127], 0) << "plane " << p;
    EXPECT_EQ(v[page + 128], 0x77);
    EXPECT_EQ(v[page + 129 + 5], 0);
    EXPECT_EQ(v[page + 135], 0x66);
    EXPECT_EQ(v[page + 137], 0x66);
    EXPECT_EQ(v[page + 138], 0x55);
    EXPECT_EQ(v[page + 15999], 0x55);
    EXPECT_EQ(v[2 * page], 0) << "nothing past the page";
  }
}

TEST_F(VslPlanarDecode, StreamsEndingBeforeThePageIsDoneAreRefused) {
  const Bytes cases[] = {{0x7F, 0x01}, {0x05}, {0x85}, {0xC3, 1, 2}};
  for (const Bytes& data : cases) {
    EXPECT_EQ(DecodeDelta4(data.data(), uint32_t(data.size())), 0);
    EXPECT_EQ(DecodeRLL4(data.data(), uint32_t(data.size())), 0);
  }
  EXPECT_EQ(card().crtc.start_address(), 0) << "a refused page is not shown";
}

}  // namespace
}  // namespace vistrel
