/*
 * Turns page-setup option text into checked values and turns those values into automation
 * arguments for Project. `paperSizeOf`, `numberOf` and `dateOf` check the option text and throw
 * `Invalid` naming the option. `pageArguments` and `printArguments` then turn the stored fields
 * into FilePageSetupPage's named arguments and FilePrint's positional ones.
 */
#include "printing/PrintPageSetup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

struct Paper {
    const char* name;
    int pjPaperSize;
};

constexpr Paper papers[] = {{"Letter", 1}, {"Tabloid", 3}, {"Legal", 5},
                            {"A3", 8},     {"A4", 9},      {"A5", 11}};

// Compares case-insensitively and needs equal length, so "a4" matches "A4" but "A4 " does not; the
// cast to unsigned char keeps tolower defined for bytes above 127.
bool sameName(const std::string& a, const char* b) {
    const std::string_view bv(b);
    return a.size() == bv.size() && std::equal(a.begin(), a.end(), bv.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Days from 1970-01-01 to the civil date.
long long daysFromCivil(int y, int m, int d) {
    // Counts years from March, so a leap day falls at the end of the shifted year; e.g. 1970-01-01
    // gives y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

} // namespace

bool PrintPageSetup::any() const {
    return paperSize || portrait || percentScale || pagesWide || pagesTall || fromDate || toDate;
}

std::vector<NamedArgument> PrintPageSetup::pageArguments() const {
    std::vector<NamedArgument> arguments;
    if (portrait)
        arguments.push_back({"Portrait", true});
    if (percentScale)
        arguments.push_back({"PercentScale", static_cast<std::int16_t>(*percentScale)});
    if (pagesTall)
        arguments.push_back({"PagesTall", static_cast<std::int16_t>(*pagesTall)});
    if (pagesWide)
        arguments.push_back({"PagesWide", static_cast<std::int16_t>(*pagesWide)});
    if (paperSize)
        arguments.push_back({"PaperSize", static_cast<std::int32_t>(*paperSize)});
    return arguments;
}

std::vector<Variant> PrintPageSetup::printArguments() const {
    // Ten omitted slots, with the dates at indexes 5 and 6; the false appended afterwards is the
    // eleventh argument.
    std::vector<Variant> arguments(10, Variant::omitted());
    if (fromDate)
        arguments[5] = *fromDate;
    if (toDate)
        arguments[6] = *toDate;
    arguments.emplace_back(false);
    return arguments;
}

int PrintPageSetup::paperSizeOf(const std::string& name, const std::string& option) {
    for (const Paper& paper : papers)
        if (sameName(name, paper.name))
            return paper.pjPaperSize;
    throw Invalid(option + " must be A3, A4, A5, Letter, Legal or Tabloid, not \"" + name + "\"");
}

int PrintPageSetup::numberOf(const std::string& text, int low, int high,
                             const std::string& option) {
    // Up to six digits keeps stol in range; text with a sign, a space or nothing becomes -1, which
    // fails any low of 0 or more.
    const bool digits = !text.empty() && text.size() <= 6 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    const long n = digits ? std::stol(text) : -1;
    if (n < low || n > high)
        throw Invalid(option + " must be a whole number from " + std::to_string(low) + " to " +
                      std::to_string(high) + ", not \"" + text + "\"");
    return static_cast<int>(n);
}

double PrintPageSetup::dateOf(const std::string& text, const std::string& option) {
    int y = 0, m = 0, d = 0, used = 0;
    // %n counts the characters consumed, so trailing text such as "2024-01-01x" fails the
    // whole-text check.
    const bool parsed = std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &used) == 3 &&
                        static_cast<std::size_t>(used) == text.size();
    static const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // February's 29 drops to 28 in a common year; the year check also rejects dates before 1900.
    if (!parsed || y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1 ||
        d > monthDays[m - 1] - (m == 2 && !leap ? 1 : 0))
        throw Invalid(option + " must be a date as YYYY-MM-DD, not \"" + text + "\"");
    // E.g. "1900-01-01" is 2 days after 1899-12-30, so it gives 2.0.
    return static_cast<double>(daysFromCivil(y, m, d) - daysFromCivil(1899, 12, 30));
}
