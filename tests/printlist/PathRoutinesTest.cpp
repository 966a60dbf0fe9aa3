/*
 * Tests NormalizePath against a table of cases, each run once with '\' and once with '/', and
 * IsFolder against a real temporary folder. The table shows the expected behaviour: with '\' a
 * leading separator run ends as two, while with '/' it ends as one. Elsewhere a pair becomes one
 * and a longer run becomes two.
 */
#include "printlist/PathRoutines.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

namespace {

struct NormalizeCase {
    const char* name;
    std::string path; // written with '\'; the test runs it with '/' too
    std::string expected;
    // With '/', where it differs: a leading run of separators keeps one (no network paths).
    std::string expectedWithSlash = {};
    friend void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << c.name; }
};

// Rewrites every '\' in the text, so "C:\a" with '/' becomes "C:/a"; with '\' the text is returned
// unchanged.
std::string withSeparator(std::string text, char separator) {
    std::replace(text.begin(), text.end(), '\\', separator);
    return text;
}

class NormalizePathTest : public ::testing::TestWithParam<std::tuple<NormalizeCase, char>> {};

// expectedWithSlash is used only for '/' and only when it is filled in; an empty value means both
// separators expect the same result.
TEST_P(NormalizePathTest, CollapsesDoubledSeparators) {
    const auto& [c, separator] = GetParam();
    const std::string& expected =
        separator == '/' && !c.expectedWithSlash.empty() ? c.expectedWithSlash : c.expected;
    EXPECT_EQ(NormalizePath(withSeparator(c.path, separator), separator),
              withSeparator(expected, separator));
}

// Examples: "C:\a\\\b.mpp" (three in the middle) leaves "C:\a\\b.mpp", and "\" alone becomes "\\"
// with '\' but stays "\" with '/'.
const NormalizeCase normalizeCases[] = {
    {"DriveRootJoin", "D:\\\\Site Plan.mpp", "D:\\Site Plan.mpp"},
    {"NetworkPathWithThree", "\\\\\\server\\share\\a.mpp", "\\\\server\\share\\a.mpp",
     "\\server\\share\\a.mpp"},
    {"NetworkPathKept", "\\\\server\\share\\a.mpp", "\\\\server\\share\\a.mpp",
     "\\server\\share\\a.mpp"},
    {"OneLeadingBecomesTwo", "\\name.pdf", "\\\\name.pdf", "\\name.pdf"},
    {"AbsolutePathJoinedToARoot", "\\\\tmp\\a.mpp", "\\\\tmp\\a.mpp", "\\tmp\\a.mpp"},
    {"NothingDoubled", "C:\\Plans\\a.mpp", "C:\\Plans\\a.mpp"},
    {"Empty", "", ""},
    {"ThreeInTheMiddleLeaveTwo", "C:\\a\\\\\\b.mpp", "C:\\a\\\\b.mpp"},
    {"FourInTheMiddleLeaveTwo", "C:\\a\\\\\\\\b.mpp", "C:\\a\\\\b.mpp"},
    {"OnlySeparators", "\\\\\\\\\\", "\\\\", "\\"},
    {"OneSeparator", "\\", "\\\\", "\\"},
    {"TrailingDoubled", "C:\\Out\\\\", "C:\\Out\\"},
    {"NoChangeOfCaseOrDots", "C:\\A\\..\\.\\b.MPP", "C:\\A\\..\\.\\b.MPP"},
};

// The generated names join the case name and the separator, such as "DriveRootJoin_Slash", so each
// pairing shows up separately in test output.
INSTANTIATE_TEST_SUITE_P(BothSeparators, NormalizePathTest,
                         ::testing::Combine(::testing::ValuesIn(normalizeCases),
                                            ::testing::Values('\\', '/')),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) == '/' ? "_Slash" : "_Backslash");
                         });

// Only the separator passed in is touched: with '\' the "//" stays and "\\" collapses, and with
// '/' it is the other way round.
TEST(NormalizePathTest, OtherSeparatorIsPlainText) {
    EXPECT_EQ(NormalizePath("C://a\\\\b", '\\'), "C://a\\b");
    EXPECT_EQ(NormalizePath("C://a\\\\b", '/'), "C:/a\\\\b");
}

// The file is created empty just so a real non-folder exists. The 8-character string keeps its
// embedded '\0', and such a path must answer false.
TEST(IsFolderTest, TellsFoldersFromFilesAndMissingPaths) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string file = folder + "/plan.mpp";
    FILE* f = std::fopen(file.c_str(), "w");
    std::fclose(f);
    EXPECT_TRUE(IsFolder(folder));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_FALSE(IsFolder(folder + "/missing"));
    EXPECT_FALSE(IsFolder(""));
    EXPECT_FALSE(IsFolder(std::string("bad\0name", 8)));
}

} // namespace
