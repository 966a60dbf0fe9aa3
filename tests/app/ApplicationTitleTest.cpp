#include "app/ApplicationTitle.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TitleCase {
    std::u32string name;
    std::u32string title;
    friend void PrintTo(const TitleCase& c, std::ostream* os) {
        *os << c.name.size() << " characters";
    }
};

class ApplicationTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleTest, CutsWordsFromTheEnd) {
    EXPECT_EQ(ApplicationTitle::fromProductName(GetParam().name), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ApplicationTitleTest,
    ::testing::Values(
        // Short names still lose their last word.
        TitleCase{U"Veskari Batch Printer", U"Veskari Batch"}, TitleCase{U"Two words", U"Two"},
        // Sixty characters of words: words go until the rest is 40 characters or fewer.
        TitleCase{U"Project Schedules Batch Printing Utility For Windows Desktop",
                  U"Project Schedules Batch Printing Utility"},
        // Exactly 40 after the first cut: no second cut.
        TitleCase{U"aaaaaaaaa bbbbbbbbb ccccccccc dddddddddd eee",
                  U"aaaaaaaaa bbbbbbbbb ccccccccc dddddddddd"},
        // No blank: nothing to cut.
        TitleCase{U"Tandorel", U"Tandorel"}, TitleCase{U"", U""},
        // Characters, not bytes, are counted.
        TitleCase{U"Ääääääääää Öööööööööö Üüüüüüüüüü Ååååååå Ø",
                  U"Ääääääääää Öööööööööö Üüüüüüüüüü Ååååååå"}));

} // namespace
