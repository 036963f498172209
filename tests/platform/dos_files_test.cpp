// File primitives and the runtime's text files.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/test_machine.h"

namespace vistrel::platform {
namespace {

// Runs the DOS-style file calls and the line-based text reader on small files in a temporary
// folder that becomes the current one before a test body starts. Raw calls pass an integer handle
// from open through read, write or seek to close, and a failure comes back as -1 with a DOS error
// number in errno. Text calls pass a TextFile pointer instead, and the Lines helper drains one
// into strings for comparison. errno is cleared before a call that should fail, so a stale value
// cannot satisfy the check.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir_.enter(); }
  // Built before the folder and destroyed after it, because members are destroyed in reverse
  // order.
  test::TestMachine machine_;
  test::TempDir dir_;
};

TEST_F(DosFiles, ReadSeekAndShortReadAtTheEnd) {
  dir_.write("data.bin", "0123456789");
  int h = DosOpen("DATA.BIN", 0);
  ASSERT_GE(h, 0);
  uint8_t buf[16] = {};
  EXPECT_EQ(DosRead(h, buf, 4), 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "0123");
  // Origin 2 counts from the end: 10 - 3 = 7, which leaves only "789" for the 16-byte read that
  // follows.
  EXPECT_EQ(DosSeek(h, -3, 2), 7);
  EXPECT_EQ(DosRead(h, buf, 16), 3) << "fewer bytes at the end of the file";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "789");
  EXPECT_EQ(DosRead(h, buf, 16), 0);
  EXPECT_EQ(DosSeek(h, 2, 0), 2);
  // Origin 1 counts from the current place, so this depends on the seek just before it: 2 + 3 = 5.
  EXPECT_EQ(DosSeek(h, 3, 1), 5);
  EXPECT_EQ(DosRead(h, buf, 1), 1);
  EXPECT_EQ(buf[0], '5');
  EXPECT_EQ(DosClose(h), 0);
}

TEST_F(DosFiles, WriteThroughAReadWriteHandle) {
  dir_.write("out.bin", "abcdef");
  int h = DosOpen("out.bin", 2);
  ASSERT_GE(h, 0);
  const uint8_t data[] = {'X', 'Y'};
  EXPECT_EQ(DosSeek(h, 2, 0), 2);
  EXPECT_EQ(DosWrite(h, data, 2), 2);
  EXPECT_EQ(DosClose(h), 0);
  EXPECT_EQ(dir_.read("out.bin"), std::vector<uint8_t>({'a', 'b', 'X', 'Y', 'e', 'f'}));
}

TEST_F(DosFiles, BadHandlesAndReadOnlyHandlesFailWithDosErrors) {
  dir_.write("r.bin", "x");
  uint8_t buf[4];
  // 19 is the last handle number the program can get, but nothing has been opened here, so it
  // fails like the numbers outside the range.
  for (int handle : {-1, 0, 4, 19, 1000}) {
    errno = 0;
    EXPECT_EQ(DosRead(handle, buf, 1), -1) << handle;
    EXPECT_EQ(errno, 6) << handle;
  }
  int h = DosOpen("r.bin", 0);
  ASSERT_GE(h, 0);
  errno = 0;
  EXPECT_EQ(DosWrite(h, buf, 1), -1);
  EXPECT_EQ(errno, 5);
  EXPECT_EQ(DosClose(h), 0);
  errno = 0;
  EXPECT_EQ(DosClose(h), -1) << "closing twice";
  EXPECT_EQ(errno, 6);
}

TEST_F(DosFiles, TooManyOpenFiles) {
  dir_.write("f", "x");
  std::vector<int> open;
  int h;
  while ((h = DosOpen("f", 0)) >= 0) open.push_back(h);
  // This is the errno of the open that ended the loop, so it is read before another DOS call can
  // change it.
  EXPECT_EQ(errno, 4);
  EXPECT_EQ(open.size(), size_t(15)) << "handles 5 to 19";
  for (int handle : open) DosClose(handle);
  EXPECT_GE(DosOpen("f", 0), 0) << "closed handles are free again";
}

// Reads on from the current place until TextGets returns null. The size goes to TextGets
// unchanged, so a piece holds at most size - 1 characters.
std::vector<std::string> Lines(TextFile* f, int size) {
  std::vector<std::string> lines;
  std::vector<char> buf(size_t(size) + 1);
  while (TextGets(buf.data(), size, f)) lines.emplace_back(buf.data());
  return lines;
}

TEST_F(DosFiles, TextLinesKeepNewlineAndTurnCrLfIntoNewline) {
  // Mixes the cases on purpose: a CR LF, a lone LF, an empty line, and a last line without a
  // newline.
  dir_.write("s.txt", "A.FLI H2\r\nB.GIF\n\r\nlast");
  TextFile* f = TextOpen("S.TXT");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Lines(f, 128), (std::vector<std::string>{"A.FLI H2\n", "B.GIF\n", "\n", "last"}));
  EXPECT_EQ(TextClose(f), 0);
}

TEST_F(DosFiles, CtrlZEndsTheText) {
  // The hex escape ends at 'h', which is no hex digit, so the byte before "hidden" is 0x1A.
  dir_.write("z.txt", std::string("one\r\ntwo\x1Ahidden\r\n"));
  TextFile* f = TextOpen("z.txt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Lines(f, 128), (std::vector<std::string>{"one\n", "two"}));
  TextClose(f);
}

TEST_F(DosFiles, LongLinesComeInPiecesOfSizeMinusOne) {
  dir_.write("long.txt", std::string(300, 'x') + "\r\nend\r\n");
  TextFile* f = TextOpen("long.txt");
  ASSERT_NE(f, nullptr);
  // 127 + 127 + 46 = 300, and the newline still fits in the last piece.
  EXPECT_EQ(Lines(f, 128), (std::vector<std::string>{std::string(127, 'x'), std::string(127, 'x'),
                                                     std::string(46, 'x') + "\n", "end\n"}));
  TextClose(f);
}

TEST_F(DosFiles, TellAndSeekCountFileBytesAcrossTheBuffer) {
  // Lines long enough that positions lie beyond the first buffer load.
  std::string text;
  std::vector<int32_t> starts;
  for (int i = 0; i < 40; ++i) {
    starts.push_back(int32_t(text.size()));
    text += "line " + std::to_string(i) + std::string(20, '.') + "\r\n";
  }
  dir_.write("p.txt", text);
  TextFile* f = TextOpen("p.txt");
  ASSERT_NE(f, nullptr);
  char buf[128];
  for (int i = 0; i < 30; ++i) {
    EXPECT_EQ(TextTell(f), starts[size_t(i)]);
    ASSERT_NE(TextGets(buf, sizeof buf, f), nullptr);
  }
  ASSERT_EQ(TextSeek(f, starts[3]), 0);
  ASSERT_NE(TextGets(buf, sizeof buf, f), nullptr);
  EXPECT_STREQ(buf, ("line 3" + std::string(20, '.') + "\n").c_str());
  ASSERT_EQ(TextSeek(f, starts[4] - 1), 0);
  EXPECT_EQ(TextGetc(f), '\n') << "the LF of a CR LF pair";
  ASSERT_EQ(TextSeek(f, starts[4] - 2), 0);
  EXPECT_EQ(TextGetc(f), '\n') << "a CR LF pair read from its CR is one newline";
  EXPECT_EQ(TextTell(f), starts[4]);
  TextClose(f);
}

TEST_F(DosFiles, TextOpenOfAMissingFileSetsErrno) {
  errno = 0;
  EXPECT_EQ(TextOpen("NONE.TXT"), nullptr);
  EXPECT_EQ(errno, 2);
}

}  // namespace
}  // namespace vistrel::platform
