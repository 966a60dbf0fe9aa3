// The real printer source on this machine's printer system (CUPS here; possibly no queues).
#include "qtservices/QtPrinterSource.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The constructor's flag decides whether the PDF printer is appended after the system's queues.
TEST(QtPrinterSourceTest, ListsTheSystemsPrintersThenTheBuiltInPdfPrinter) {
    QtPrinterSource withPdf(true);
    QtPrinterSource withoutPdf(false);
    const auto system = withoutPdf.printerNames();
    auto expected = system;
    expected.emplace_back("Veskari PDF Writer");
    EXPECT_EQ(withPdf.printerNames(), expected);
    // The system list must not hold that name itself, so the appended one is its only entry.
    EXPECT_EQ(std::count(system.begin(), system.end(), "Veskari PDF Writer"), 0);
}

// With no print queues the default name is empty.
TEST(QtPrinterSourceTest, TheDefaultPrinterIsNoneOrOneOfTheList) {
    QtPrinterSource source;
    const std::string name = source.defaultPrinterName();
    const auto names = source.printerNames();
    EXPECT_TRUE(name.empty() || std::find(names.begin(), names.end(), name) != names.end()) << name;
}

TEST(QtPrinterSourceTest, ThisPlatformListsThePdfPrinterOnlyWhereItIsBuiltIn) {
    const auto names = QtPrinterSource().printerNames();
    // Checks only the last name, since the built-in PDF printer is always appended at the end.
    const bool listed = !names.empty() && names.back() == "Veskari PDF Writer";
    EXPECT_EQ(listed, platform::hasBuiltInPdfPrinter(platform::buildSystem()));
}

} // namespace
