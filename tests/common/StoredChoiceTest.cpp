/*
 * Checks StoredChoice::index, which reads stored text as an index into a list of `count` entries.
 * -1 (no selection) up to count-1 is accepted, with blanks around it. Out-of-range numbers fail as
 * "Invalid property value". Text that is not an int, including one too large, fails as "Type
 * mismatch".
 */
#include "common/StoredChoice.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct IndexCase {
    const char* name;
    const char* stored;
    int count;
    int index;         // when it names an entry (or -1, no selection)
    const char* error; // otherwise the failure's description
    // Only the name is printed, so a failing case reads clearly in the output.
    friend void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.name; }
};

class StoredChoiceTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(StoredChoiceTest, NamesAnEntryOrFailsClearly) {
    const IndexCase& c = GetParam();
    // A null error means the call must succeed with the expected index.
    if (!c.error) {
        EXPECT_EQ(StoredChoice::index(c.stored, c.count), c.index);
        return;
    }
    try {
        StoredChoice::index(c.stored, c.count);
        // Reached only when index threw nothing.
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_STREQ(failure.what(), c.error);
    }
}

// With count 3, 0 to 2 and -1 are valid, so "3" and "-2" are out of range. With count 0 even "0"
// is. "99999999999" does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredChoiceTest,
    ::testing::Values(IndexCase{"First", "0", 3, 0, nullptr}, IndexCase{"Last", "2", 3, 2, nullptr},
                      IndexCase{"Blanks", " 1 ", 3, 1, nullptr},
                      IndexCase{"NoSelection", "-1", 3, -1, nullptr},
                      IndexCase{"OnePast", "3", 3, 0, "Invalid property value"},
                      IndexCase{"EmptyList", "0", 0, 0, "Invalid property value"},
                      IndexCase{"BelowNone", "-2", 3, 0, "Invalid property value"},
                      IndexCase{"Word", "seven", 3, 0, "Type mismatch"},
                      IndexCase{"Fraction", "1.5", 3, 0, "Type mismatch"},
                      IndexCase{"Empty", "", 3, 0, "Type mismatch"},
                      IndexCase{"TooLarge", "99999999999", 3, 0, "Type mismatch"}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
