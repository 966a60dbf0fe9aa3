/*
 * Checks the startup checks of the print side. It pins the exact text of the instructions shown
 * when the PDF printer is missing. It checks that the printer counts as installed only under its
 * exact name in the printer list. It checks that the project application counts as installed
 * exactly when the automation server can create its instance.
 */
#include "printing/StartupChecks.h"

#include "support/RecordingAutomationServer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

TEST(StartupChecksTest, TheInstructionsNameThePrinterThreeTimesOnSixLines) {
    EXPECT_EQ(StartupChecks::pdfPrinterMissingMessage(),
              "Veskari PDF Writer is not installed. Please follow these instructions:\r\n\r\n"
              "1) Go to Control Panel -> Printers and Faxes to add a local printer.\r\n"
              "2) Choose ''CPW2: (Veskari PDF Writer)'' on Select a Printer Port dialog box, "
              "click Next.\r\n"
              "3) Choose a Postscript printer (e.g. HP Color LaserJet PS), click Next.\r\n"
              "4) Enter Veskari PDF Writer as Printer name, click Next -> Finish.");
}

struct PrinterCase {
    const char* name;
    std::vector<std::string> printers;
    bool installed;
    // Makes gtest print a failing case by its name instead of as raw bytes.
    friend void PrintTo(const PrinterCase& c, std::ostream* os) { *os << c.name; }
};

class PdfPrinterCheckTest : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PdfPrinterCheckTest, OnlyTheExactNameCounts) {
    EXPECT_EQ(StartupChecks::isPdfPrinterInstalled(GetParam().printers), GetParam().installed);
}

INSTANTIATE_TEST_SUITE_P(
    Printers, PdfPrinterCheckTest,
    ::testing::Values(PrinterCase{"Installed", {"Office Laser", "Veskari PDF Writer"}, true},
                      PrinterCase{"OtherLetterCase", {"veskari pdf writer"}, false},
                      PrinterCase{"LongerName", {"Veskari PDF Writer (copy 1)"}, false},
                      PrinterCase{"NoPrinters", {}, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(StartupChecksTest, ProjectIsInstalledWhenAnInstanceCanBeCreatedAndIsLeftUntouched) {
    CallLog log;
    RecordingAutomationServer server(log);
    EXPECT_TRUE(StartupChecks::isProjectInstalled(&server));
    // The log holds only the create call, so the check touches no method or property of the new
    // instance.
    EXPECT_EQ(log.entries, std::vector<std::string>{"create MSProject.Application"});
}

TEST(StartupChecksTest, AnyFailureToCreateMeansNotInstalled) {
    CallLog log;
    RecordingAutomationServer server(log);
    server.failures["create"] = "Class not registered";
    EXPECT_FALSE(StartupChecks::isProjectInstalled(&server));
    // A null server gives the same answer as one whose create fails.
    EXPECT_FALSE(StartupChecks::isProjectInstalled(nullptr));
}

} // namespace
