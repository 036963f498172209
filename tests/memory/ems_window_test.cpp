// The memory image's window in both modes: reach of each pointer, page steps, allocation, and
// the XMS moves.
#include <cstring>
#include <vector>

#include "memory/memory_fixture.h"
#include "platform/runtime.h"

namespace vistrel::test {
namespace {

// Byte a of an image: different in every page and at every offset.
uint8_t ImageByte(uint32_t a) {
  // The factor 7 alone repeats its low byte every 256 addresses, so all pages would look alike;
  // the page number XORed in tells them apart. Address 0 gives 0, while address 16384 gives 0 ^ 1
  // = 1.
  return uint8_t((a * 7) ^ (a >> 14));
}

// Runs each WindowTest case once per mode against the same image, so the EMS and DOS-memory paths
// must meet identical expectations.
class WindowTest : public MemoryTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Twelve pages are just enough for the furthest read: a 64 KiB window starting at page 8 covers
  // pages 8 to 11.
  static constexpr uint16_t PAGES = 12;
  // Boots in EMS mode (GetParam() true) or DOS-memory mode and fills an image of PAGES pages.
  void SetUp() override {
    MemoryTest::SetUp();
    ems = GetParam();
    // 4096 KiB of EMS exceeds the 560 KiB of DOS memory, so Init_Memory chooses EMS; with 0 it has
    // to fall back to DOS memory.
    Boot(ems ? 4096 : 0, 560, 0);
    ASSERT_EQ(Init_Memory(), 0);
    ASSERT_EQ(dos_memory_flag, ems ? 0 : 1);
    EMS_handle = Malloc_EMS(PAGES);
    ASSERT_NE(EMS_handle, 0);
    for (uint16_t p = 0; p < PAGES; ++p) {
      // The image is written straight into its storage, not through the window functions, so that
      // a mapping error cannot hide by affecting writes and reads alike.
      uint8_t* page = ems ? m().ems()->stored_page(EMS_handle, p) : dos_memory + p * 16384u;
      ASSERT_NE(page, nullptr);
      for (uint32_t i = 0; i < 16384; ++i) page[i] = ImageByte(p * 16384u + i);
    }
  }
  // A mismatch leaves only this helper, as ASSERT does in a void function; the calling test goes
  // on.
  void ExpectImage(const uint8_t* at, uint32_t address, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
      ASSERT_EQ(at[i], ImageByte(address + i)) << "image address " << address + i;
  }
  bool ems = false;
};

TEST_P(WindowTest, EmsPointerReachesAtLeastOneKilobyte) {
  // 15360 leaves exactly 1,024 bytes in its page and 15361 leaves 1,023, so from there the read
  // runs into the next page. The last address starts the final page, which has no successor.
  for (uint32_t address : {0u, 15360u, 15361u, 16383u, 5 * 16384u + 16000u, 11 * 16384u}) {
    SCOPED_TRACE(address);
    ExpectImage(EMS_Pointer(EMS_handle, address), address, 1024);
  }
}

TEST_P(WindowTest, GotoReachesFortyEightKilobytesAndSlidesByPages) {
  frame_offset = 0;
  uint8_t* p = goto_EMS_address(3 * 16384 + 100);
  EXPECT_EQ(current_page, 3);
  // Starting 100 bytes into page 3, 48 KiB end 100 bytes into page 6, so all four quarters of the
  // window are needed.
  ExpectImage(p, 3 * 16384 + 100, 48 * 1024);

  p = next_EMS_page();  // the window's last quarter becomes its first
  EXPECT_EQ(current_page, 6);
  ExpectImage(p, 6 * 16384, 64 * 1024 - 1);

  // The step counts from current_page, which the call before left at 6.
  p = advance_EMS_pages(2);
  EXPECT_EQ(current_page, 8);
  ExpectImage(p, 8 * 16384, 64 * 1024);

  p = first_EMS_page();
  EXPECT_EQ(current_page, 0);
  ExpectImage(p, 0, 64 * 1024);
}

TEST_P(WindowTest, FrameOffsetIsTakenOffFirst) {
  frame_offset = 5 * 16384 + 300;
  uint8_t* p = goto_EMS_address(frame_offset);
  EXPECT_EQ(current_page, 0);
  EXPECT_EQ(p, goto_EMS_address(frame_offset)) << "offset 0 of the window";
  ExpectImage(p, 0, 1024);
  // 20000 is 16384 + 3616, hence page 1. The image is expected at 20000, not at frame_offset +
  // 20000, because the subtraction comes before the page is worked out.
  p = goto_EMS_address(frame_offset + 20000);
  EXPECT_EQ(current_page, 1);
  ExpectImage(p, 20000, 1024);
}

TEST_P(WindowTest, WritesThroughTheWindowReachTheImage) {
  uint8_t* p = goto_EMS_address(2 * 16384);
  std::memset(p, 0xA5, 3 * 16384);
  first_EMS_page();  // moving away writes the pages back
  p = goto_EMS_address(2 * 16384);
  for (uint32_t i = 0; i < 3 * 16384; ++i) ASSERT_EQ(p[i], 0xA5) << i;
}

INSTANTIATE_TEST_SUITE_P(Modes, WindowTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Ems" : "DosMemory"; });

TEST_F(MemoryTest, EmsPointerMapsASecondPageOnlyWhenFewerThanOneKilobyteIsLeft) {
  Boot(4096, 560, 0);
  ASSERT_EQ(Init_Memory(), 0);
  const uint16_t handle = Malloc_EMS(8);
  ASSERT_NE(handle, 0);
  std::memset(m().ems()->stored_page(handle, 1), 0x11, 16384);
  std::memset(m().ems()->stored_page(handle, 5), 0x55, 16384);
  // first_EMS_page takes its handle from this global, so it must be set before the call.
  EMS_handle = handle;
  first_EMS_page();  // physical page 1 shows logical page 1
  // This address stays fixed while the mapping behind it changes, so reading one byte tells which
  // logical page is there.
  const uint8_t* second_quarter = platform::MK_FP(EMS_segment, 16384);

  EMS_Pointer(handle, 4 * 16384 + 15360);  // exactly 1,024 bytes left in page 4
  EXPECT_EQ(*second_quarter, 0x11) << "page 1 still in the second quarter";
  EMS_Pointer(handle, 4 * 16384 + 15361);
  EXPECT_EQ(*second_quarter, 0x55) << "page 5 mapped behind page 4";
}

TEST_F(MemoryTest, AllocationInDosMemoryModeOnlyChecksTheSize) {
  Boot(0, 560, 0);
  ASSERT_EQ(Init_Memory(), 0);
  // Rounded down, so one page more is certain to exceed the area.
  const uint32_t pages_that_fit = dos_memory_avail / 16384;
  EXPECT_EQ(Malloc_EMS(uint16_t(pages_that_fit)), 1);
  EXPECT_EQ(Malloc_EMS(uint16_t(pages_that_fit)), 1) << "two images share the one area";
  EXPECT_EQ(Malloc_EMS(uint16_t(pages_that_fit + 1)), 0);

  // 100000 bytes are six full pages (98304) and 1696 bytes over, which make the seventh.
  dos_memory_avail = 100000;
  uint16_t pages = 0;
  EXPECT_EQ(Malloc_all_EMS(&pages), 1);
  EXPECT_EQ(pages, 7) << "a last partial page counts";
}

TEST_F(MemoryTest, EmsAllocationAndRelease) {
  // 1024 KiB are 64 pages of 16 KiB.
  Boot(1024, 560, 0);
  ASSERT_EQ(Init_Memory(), 0);
  const uint16_t picture = Malloc_EMS(10);
  ASSERT_NE(picture, 0);
  EXPECT_EQ(m().ems()->free_pages(), 64 - 10);
  EXPECT_EQ(Malloc_EMS(60), 0) << "more than is free";

  uint16_t pages = 0;
  // Getting all 54 remaining pages also shows that the refused request for 60 took none.
  EMS_handle = Malloc_all_EMS(&pages);
  EXPECT_NE(EMS_handle, 0);
  EXPECT_EQ(pages, 54);
  EXPECT_EQ(m().ems()->free_pages(), 0);

  // Kept aside because releasing the picture clears EMS_handle, and the movie's pages could then
  // no longer be freed through it.
  const uint16_t movie = EMS_handle;
  Free_EMS(picture);
  EXPECT_EQ(EMS_handle, 0) << "released whichever handle it was";
  EXPECT_EQ(m().ems()->free_pages(), 10);
  Free_EMS(movie);
  EXPECT_EQ(m().ems()->free_pages(), 64);
}

TEST_F(MemoryTest, XmsMovesBothWaysThroughTheOneMoveRecord) {
  // No EMS here: the XMS block is set up only when DOS memory is in use.
  Boot(0, 560, 1024);
  ASSERT_EQ(Init_Memory(), 0);
  ASSERT_EQ(XMS_Driver_Present, 1);
  EXPECT_EQ(XMS_Size, 1024);
  uint8_t* xms = m().xms()->block(XMS_Handle);
  ASSERT_NE(xms, nullptr);

  for (uint32_t i = 0; i < 4096; ++i) work_buffer[i] = uint8_t(i * 3);
  EXPECT_EQ(Transfer_to_XMS(work_buffer, 1000, 4096), 1);
  EXPECT_EQ(0, std::memcmp(xms + 1000, work_buffer, 4096));
  // The record: length, conventional source as segment:offset, the block as destination.
  EXPECT_EQ(EMM[0] | EMM[1] << 8 | EMM[2] << 16 | EMM[3] << 24, 4096);
  // Handle 0 marks conventional memory, and the four bytes after it then hold offset and segment.
  // For a real handle, as at byte 10, the four bytes after it are a linear offset into the block.
  EXPECT_EQ(EMM[4] | EMM[5] << 8, 0);
  EXPECT_EQ(EMM[6] | EMM[7] << 8, platform::FP_OFF(work_buffer));
  EXPECT_EQ(EMM[8] | EMM[9] << 8, platform::FP_SEG(work_buffer));
  EXPECT_EQ(EMM[10] | EMM[11] << 8, XMS_Handle);
  EXPECT_EQ(EMM[12] | EMM[13] << 8 | EMM[14] << 16 | EMM[15] << 24, 1000);

  // Cleared first so that the comparison can succeed only through bytes the move brought back.
  std::memset(dos_memory, 0, 4096);
  EXPECT_EQ(Transfer_from_XMS(1000, dos_memory + 16, 4096), 1);
  EXPECT_EQ(0, std::memcmp(dos_memory + 16, work_buffer, 4096));
  // The same record now has its handles exchanged: the block is the source and conventional
  // memory, 0, the destination.
  EXPECT_EQ(EMM[4] | EMM[5] << 8, XMS_Handle);
  EXPECT_EQ(EMM[10] | EMM[11] << 8, 0);

  Free_XMS(XMS_Handle);
  EXPECT_EQ(m().xms()->block(XMS_Handle), nullptr);
}

}  // namespace
}  // namespace vistrel::test
