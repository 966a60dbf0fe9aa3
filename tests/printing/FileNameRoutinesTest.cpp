/*
 * Checks StripExtension and GetFileName on backslash paths. StripExtension cuts at the last dot
 * anywhere in the path, even one inside a folder name, but leaves a dot at position 0 alone;
 * GetFileName keeps what follows the last separator, or the whole text when there is none.
 */
#include "printing/FileNameRoutines.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct NameCase {
    const char* name;
    const char* path;
    const char* stripped;
    const char* fileName; // GetFileName of the stripped path
    // The path is printed rather than the case name, so a failure shows the input itself.
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.path; }
};

class FileNameRoutinesTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(FileNameRoutinesTest, StripsTheLastDotAndKeepsTheTextAfterTheLastSeparator) {
    const NameCase& c = GetParam();
    EXPECT_EQ(StripExtension(c.path), c.stripped);
    // GetFileName is applied to the stripped path, so fileName never has the extension.
    EXPECT_EQ(GetFileName(StripExtension(c.path), '\\'), c.fileName);
}

// In DotInFolderOnly the last dot lies in "Rev.B", so everything from it goes and "C:\Plans\Rev"
// is left; "a.mpp" loses its extension while ".mpp" keeps it.
INSTANTIATE_TEST_SUITE_P(Paths, FileNameRoutinesTest,
                         ::testing::Values(NameCase{"Ordinary", "C:\\Plans\\Site Plan.mpp",
                                                    "C:\\Plans\\Site Plan", "Site Plan"},
                                           NameCase{"DotInFolderOnly", "C:\\Plans\\Rev.B\\Site",
                                                    "C:\\Plans\\Rev", "Rev"},
                                           NameCase{"NoSeparator", "plan.mpp", "plan", "plan"},
                                           NameCase{"DotFirst", ".mpp", ".mpp", ".mpp"},
                                           NameCase{"DotSecond", "a.mpp", "a", "a"},
                                           NameCase{"Empty", "", "", ""},
                                           NameCase{"TwoDots", "C:\\a.b.mpp", "C:\\a.b", "a.b"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(GetFileNameTest, TakesTheTextAfterTheLastSeparatorOrTheWholePath) {
    EXPECT_EQ(GetFileName("C:\\Plans\\Site Plan.mpp", '\\'), "Site Plan.mpp");
    EXPECT_EQ(GetFileName("/home/me/a.mpp", '/'), "a.mpp");
    // A trailing separator leaves nothing after it, so the result is empty.
    EXPECT_EQ(GetFileName("C:\\Plans\\", '\\'), "");
}

} // namespace
