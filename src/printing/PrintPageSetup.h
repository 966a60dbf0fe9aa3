#pragma once

#include "platform/AutomationObject.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The page setup an unattended run asks of Project before each FilePrint: the paper, the
// orientation, a scale or the pages to fit, and the dates of the timescale to print. Nothing is
// asked when nothing is given, so Project's own setup of the file stands.
class PrintPageSetup {
public:
    // A value the run cannot ask for; the text names the option.
    class Invalid : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    std::optional<int> paperSize; // a PjPaperSize value
    bool portrait = false;
    std::optional<int> percentScale; // 1 to 500
    std::optional<int> pagesWide;    // 1 to 100
    std::optional<int> pagesTall;
    // Days since 1899-12-30, as automation dates count.
    std::optional<double> fromDate;
    std::optional<double> toDate;

    // Whether the run asks anything before FilePrint.
    bool any() const;
    // The named arguments of FilePageSetupPage; none when nothing of the page is asked.
    std::vector<NamedArgument> pageArguments() const;
    // FilePrint's positional arguments: the dates in their places, the rest omitted, and
    // ShowIEPrintDialog false.
    std::vector<Variant> printArguments() const;

    // The paper names Project's PjPaperSize knows here, letter case aside: A3, A4, A5, Letter,
    // Legal, Tabloid. Fails naming the option.
    static int paperSizeOf(const std::string& name, const std::string& option);
    // A whole number from `low` to `high`. Fails naming the option.
    static int numberOf(const std::string& text, int low, int high, const std::string& option);
    // "YYYY-MM-DD" as an automation date. Fails naming the option.
    static double dateOf(const std::string& text, const std::string& option);
};
