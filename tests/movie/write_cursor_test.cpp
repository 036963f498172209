// The write cursor's runs, copies and skips against a plain model of one row: pixel k of the
// row's runs lands at k - drop when drop <= k < drop + room, and nowhere else. The cases put
// short runs inside the row (written without a call) and runs across its left and right edges
// (written the careful way), with odd drops so that a two-byte pattern must keep its phase.
#include "movie/write_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace vistrel {
namespace {

enum class Op { Fill, Words, Copy, Skip };
struct Step {
  Op op;
  uint32_t n;
};
struct CursorCase {
  const char* what;
  uint32_t drop, room;
  std::vector<Step> steps;
};

class WriteCursorTest : public ::testing::TestWithParam<CursorCase> {};

TEST_P(WriteCursorTest, WritesWhatThePlainRowModelSays) {
  const CursorCase& c = GetParam();
  constexpr uint32_t ROW = 64;
  std::vector<uint8_t> row(ROW, 0xEE), model(ROW, 0xEE), data(1024);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 + 1);
  WriteCursor out = WriteCursor::Row(row.data(), ROW, c.drop, c.room);
  InputCursor in = InputCursor::Over(data.data(), uint32_t(data.size()));
  uint32_t x = 0, read = 0;
  uint8_t value = 0x10;
  auto put = [&](uint32_t k, uint8_t v) {
    if (k >= c.drop && k < c.drop + c.room) model[k - c.drop] = v;
  };
  for (const Step& s : c.steps) {
    ++value;
    switch (s.op) {
      case Op::Fill:
        out.fill(s.n, value);
        for (uint32_t i = 0; i < s.n; ++i) put(x + i, value);
        break;
      case Op::Words:
        out.fill_words(s.n, value, uint8_t(value + 0x80));
        for (uint32_t i = 0; i < s.n; ++i) put(x + i, i % 2 ? uint8_t(value + 0x80) : value);
        break;
      case Op::Copy:
        ASSERT_TRUE(out.copy(s.n, in));
        for (uint32_t i = 0; i < s.n; ++i) put(x + i, data[read + i]);
        read += s.n;
        break;
      case Op::Skip:
        out.skip(s.n);
        break;
    }
    x += s.n;
  }
  EXPECT_EQ(row, model) << c.what;
  EXPECT_EQ(in.left(), data.size() - read) << c.what << ": every copied byte is read, shown or not";
}

// A hidden row's cursor has no place at all: every run passes through it, an empty one too,
// without handing the library a null place (the sanitized build stops at that).
TEST(WriteCursor, AHiddenCursorTakesEveryRunEvenAnEmptyOne) {
  WriteCursor out = WriteCursor::Hidden();
  std::vector<uint8_t> data(8, 1);
  InputCursor in = InputCursor::Over(data.data(), uint32_t(data.size()));
  for (uint32_t n : {0u, 3u}) {
    out.fill(n, 5);
    out.fill_words(n, 1, 2);
    out.skip(n);
    EXPECT_TRUE(out.copy(n, in));
  }
  EXPECT_EQ(in.left(), 5u) << "a copied run is read, shown or not";
  EXPECT_TRUE(out.finished());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WriteCursorTest,
    ::testing::Values(
        CursorCase{"short runs inside the row",
                   0,
                   40,
                   {{Op::Words, 6}, {Op::Skip, 3}, {Op::Copy, 5}, {Op::Words, 3}, {Op::Fill, 4}}},
        CursorCase{"every copy length from one to seventeen",
                   0,
                   64,
                   {{Op::Copy, 1},
                    {Op::Copy, 2},
                    {Op::Copy, 3},
                    {Op::Copy, 7},
                    {Op::Copy, 8},
                    {Op::Copy, 9},
                    {Op::Copy, 15},
                    {Op::Copy, 16},
                    {Op::Copy, 17}}},
        CursorCase{"fills of every length class, written inline",
                   0,
                   64,
                   {{Op::Fill, 1},
                    {Op::Fill, 2},
                    {Op::Fill, 3},
                    {Op::Fill, 5},
                    {Op::Fill, 8},
                    {Op::Fill, 11},
                    {Op::Fill, 16},
                    {Op::Fill, 17}}},
        CursorCase{"word runs of every length class, odd ones too",
                   0,
                   64,
                   {{Op::Words, 2},
                    {Op::Words, 3},
                    {Op::Words, 4},
                    {Op::Words, 7},
                    {Op::Words, 8},
                    {Op::Words, 15},
                    {Op::Words, 16},
                    {Op::Words, 1}}},
        CursorCase{"runs longer than one wide store",
                   0,
                   64,
                   {{Op::Fill, 33}, {Op::Words, 18}, {Op::Words, 12}}},
        CursorCase{"odd drop: patterns keep their phase",
                   5,
                   30,
                   {{Op::Words, 8}, {Op::Words, 7}, {Op::Copy, 4}, {Op::Words, 9}}},
        CursorCase{"runs across the right edge",
                   0,
                   20,
                   {{Op::Words, 15}, {Op::Words, 9}, {Op::Copy, 6}, {Op::Fill, 3}}},
        CursorCase{"a skip past the right edge ends the row",
                   2,
                   16,
                   {{Op::Copy, 6}, {Op::Skip, 30}, {Op::Words, 4}, {Op::Copy, 3}}},
        CursorCase{"a copy longer than the row", 3, 10, {{Op::Skip, 1}, {Op::Copy, 40}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
}  // namespace vistrel
