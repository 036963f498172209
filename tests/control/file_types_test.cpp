// The table of file kinds: each extension names its own row whatever its case, and a name that
// is no kind's is none.
#include "control/file_types.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

namespace vistrel {
namespace {

TEST(FileTypes, EachExtensionNamesItsOwnRowInAnyCase) {
  std::set<FileKindCode> codes;
  std::set<std::string> names;
  for (const FileKind* row = file_types; row->extension[0] != '\0'; ++row) {
    const FileKind& kind = *row;
    const std::string upper = kind.extension;
    SCOPED_TRACE(upper);
    std::string lower = upper, mixed = upper;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    mixed[1] = lower[1];
    EXPECT_EQ(FileKindOfExtension(upper.c_str()), &kind);
    EXPECT_EQ(FileKindOfExtension(lower.c_str()), &kind);
    EXPECT_EQ(FileKindOfExtension(mixed.c_str()), &kind);
    EXPECT_TRUE(codes.insert(kind.code).second) << "two rows with one code";
    EXPECT_TRUE(names.insert(kind.name).second) << "two rows with one name";
    EXPECT_NE(kind.play, nullptr);
  }
}

TEST(FileTypes, OtherNamesAreNoKind) {
  for (const char* other : {"", ".", ".BMP", ".FL", ".FLIC", "FLI", ".F?I", ".*"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(FileKindOfExtension(other), nullptr);
  }
}

// The order a name without an extension tries, which the error message lists too.
TEST(FileTypes, TheSearchOrderIsTheProgramsOwn) {
  std::string order;
  for (const FileKind* row = file_types; row->extension[0] != '\0'; ++row) order += row->extension;
  EXPECT_EQ(order, ".VSL.FLI.TXT.TGA.GIF.PCX.FLC");
}

}  // namespace
}  // namespace vistrel
