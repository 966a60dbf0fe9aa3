/*
 * Checks matchesWildcard against a table of file names and patterns, then utf8::isValid and
 * windowsLength. The cases pin down how a folder listing matches: case folded beyond ASCII, "*.*"
 * taking names with no dot at all, "?" taking exactly one whole character, and a byte that isn't
 * valid UTF-8 standing as a unit of its own that only "*", "?" or the same byte can match.
 */
#include "platform/Wildcard.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One name and pattern pair; PrintTo prints only the case's name, so gtest shows it by name and
// not by its fields.
struct MatchCase {
    const char* name;
    std::string file;
    std::string pattern;
    bool matches;
    friend void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }
};

class WildcardTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardTest, MatchesAsWindowsListsAFolder) {
    const MatchCase& c = GetParam();
    // On a failure the message shows the file and the pattern that were compared.
    EXPECT_EQ(matchesWildcard(c.file, c.pattern), c.matches) << c.file << " ~ " << c.pattern;
}

// Each case's name becomes its test name, so the names must stay unique and made only of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardTest,
    ::testing::Values(
        MatchCase{"Extension", "Plan.mpp", "*.mpp", true},
        MatchCase{"ExtensionInCapitals", "PLAN.MPP", "*.mpp", true},
        MatchCase{"PatternInCapitals", "plan.mpp", "*.MPP", true},
        MatchCase{"OtherExtension", "plan.mppx", "*.mpp", false},
        MatchCase{"ExtensionOnly", ".mpp", "*.mpp", true},
        MatchCase{"TwoDots", "plan.v2.mpp", "*.mpp", true},
        MatchCase{"NoDotNoMatch", "mpp", "*.mpp", false},
        MatchCase{"StarDotStarTakesNameWithoutDot", "README", "*.*", true},
        MatchCase{"StarDotStarTakesHiddenName", ".profile", "*.*", true},
        MatchCase{"StarTakesAll", "a.b", "*", true},
        MatchCase{"QuestionMarkOneCharacter", "plan1.mpp", "plan?.mpp", true},
        MatchCase{"QuestionMarkNotNone", "plan.mpp", "plan?.mpp", false},
        MatchCase{"QuestionMarkNotTwo", "plan12.mpp", "plan?.mpp", false},
        MatchCase{"QuestionMarkOneNonAsciiCharacter", "plané.mpp", "plan?.mpp", true},
        MatchCase{"StarInTheMiddle", "site-plan-2024.mpp", "site*2024.*", true},
        MatchCase{"StarBacktracks", "aXbXc.mpp", "*X*.mpp", true},
        MatchCase{"LatinCaseFolded", "ÉTÉ.MPP", "été.mpp", true},
        MatchCase{"GreekCaseFolded", "ΣΧΈΔΙΟ.mpp", "σχέδιο.*", true},
        MatchCase{"CyrillicCaseFolded", "ПЛАН.mpp", "план.mpp", true},
        MatchCase{"InvalidByteMatchedByStar", std::string("bad\xff.mpp"), "*.mpp", true},
        MatchCase{"InvalidByteMatchedByQuestionMark", std::string("bad\xff.mpp"), "bad?.mpp", true},
        MatchCase{"InvalidByteEqualsOnlyItself", std::string("bad\xff.mpp"),
                  std::string("bad\xfe.mpp"), false},
        // A stray continuation byte is not the code point of the same number (U+0080).
        MatchCase{"StrayByteIsNoCodePoint", std::string("bad\x80.mpp"), "bad\u0080.mpp", false},
        MatchCase{"EmptyName", "", "*.mpp", false}),
    [](const auto& p) { return std::string(p.param.name); });

// isValid rejects stray bytes, overlong forms, surrogates, code points above the Unicode range and
// cut-off sequences; windowsLength counts UTF-16 units, one for each character of the basic plane
// and two for any beyond it.
TEST(Utf8Test, DecodesStrictlyAndCountsAsWindowsDoes) {
    EXPECT_TRUE(utf8::isValid("plain"));
    EXPECT_TRUE(utf8::isValid("Gr\xc3\xbc\xc3\x9f \xf0\x9f\x93\x85"));
    EXPECT_FALSE(utf8::isValid("\xff"));
    EXPECT_FALSE(utf8::isValid("\xc0\xaf"));         // overlong "/"
    EXPECT_FALSE(utf8::isValid("\xed\xa0\x80"));     // a surrogate
    EXPECT_FALSE(utf8::isValid("\xf4\x90\x80\x80")); // above U+10FFFF
    EXPECT_FALSE(utf8::isValid("\xe2\x82"));         // cut short
    EXPECT_EQ(utf8::windowsLength("abc"), 3u);
    EXPECT_EQ(utf8::windowsLength("\xc3\xa9"), 1u);         // é
    EXPECT_EQ(utf8::windowsLength("\xf0\x9f\x93\x85"), 2u); // a calendar: two UTF-16 units
    // The literal is split so that "b" isn't read as a further hex digit of \xff; the invalid byte
    // counts as one unit, so a, the byte and b make 3.
    EXPECT_EQ(utf8::windowsLength("a\xff"
                                  "b"),
              3u);
}

} // namespace
