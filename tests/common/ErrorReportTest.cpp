/*
 * Checks the exact text ErrorReport builds from a message, a location and a line number. Also
 * checks that step reports a throwing action to the sink and still lets the next steps run.
 */
#include "common/ErrorReport.h"
#include "platform/Failure.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Keeps each text shown, in order, for the test to compare.
class RecordingSink : public ErrorReportSink {
public:
    std::vector<std::string> reports;
    void showErrorReport(const std::string& text) override { reports.push_back(text); }
};

TEST(ErrorReportTest, TextIsJoinedExactly) {
    // The message, CR LF, then "in <location> at line <n>", then CR CR before the closing request.
    EXPECT_EQ(ErrorReport::text("File not found", "Orlimbe2021/08/31.Form1.PushButton2_Click", 14),
              "File not found\r\nin Orlimbe2021/08/31.Form1.PushButton2_Click at line 14\r\r"
              "Please email screenshot of this message to support@veskari.example");
    EXPECT_EQ(ErrorReport::location("PDFprint", "CreatePDF_File"),
              "Orlimbe2021/08/31.PDFprint.CreatePDF_File");
}

// step returns false when the action throws, using the step number as the line. A throw that is
// not a Failure is reported as "Unknown failure".
TEST(ErrorReportTest, FailingStepIsReportedAndTheNextStepRuns) {
    RecordingSink sink;
    ErrorReport report(sink, ErrorReport::location("Form1", "Form_Load"));
    std::vector<int> ran;
    EXPECT_TRUE(report.step(1, [&] { ran.push_back(1); }));
    EXPECT_FALSE(report.step(2, [&] { throw Failure("Type mismatch"); }));
    EXPECT_FALSE(report.step(3, [&] { throw 42; }));
    EXPECT_TRUE(report.step(4, [&] { ran.push_back(4); }));
    EXPECT_EQ(ran, (std::vector<int>{1, 4}));
    ASSERT_EQ(sink.reports.size(), 2u);
    EXPECT_EQ(sink.reports[0],
              ErrorReport::text("Type mismatch", "Orlimbe2021/08/31.Form1.Form_Load", 2));
    EXPECT_EQ(sink.reports[1].rfind("Unknown failure\r\nin ", 0), 0u);
}

} // namespace
