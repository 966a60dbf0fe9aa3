#include "printing/PDFprint.h"

#include "common/ErrorReportSink.h"
#include "support/FixedClock.h"
#include "support/MemoryKeyValueStore.h"
#include "support/RecordingFileSystem.h"
#include "support/RecordingShellNotice.h"
#include "support/RecordingWaiter.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

class ReportLog : public ErrorReportSink {
public:
    std::vector<std::string> texts;
    void showErrorReport(const std::string& text) override { texts.push_back(text); }
};

class PDFprintTest : public ::testing::Test {
protected:
    CallLog log;
    MemoryKeyValueStore store{log};
    RecordingFileSystem files{log};
    RecordingShellNotice shell{log};
    RecordingWaiter waiter{log};
    FixedClock clock;
    ReportLog reports;
    PDFprint pdf{PDFprint::Parts{store, files, shell, waiter, clock, reports,
                                 [this] { log.add("yield"); },
                                 [] { return std::string("C:\\Users\\me\\Desktop\\"); }, '\\'}};

    std::string outputFile() { return *store.ReadString(PDFprint::KeyPath, "OutputFile"); }
};

struct NameCase {
    const char* name;
    std::string folder;
    std::string baseName;
    int index;
    std::string expected;
    friend void PrintTo(const NameCase& c, std::ostream* os) {
        *os << '"' << c.folder << "\" + \"" << c.baseName << '"';
    }
};

class PDFprintNameTest : public PDFprintTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PDFprintNameTest, WritesTheCleanedPathAndTheBypassFlag) {
    const NameCase& c = GetParam();
    pdf.PdfOutputFolder() = c.folder;
    pdf.CreatePDF_File(c.baseName, c.index);
    EXPECT_EQ(outputFile(), c.expected);
    EXPECT_EQ(store.ReadString(PDFprint::KeyPath, "BypassSaveAs"), "1");
    EXPECT_TRUE(reports.texts.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Names, PDFprintNameTest,
    ::testing::Values(
        NameCase{"SitePlan", "D:\\Out", "Site Plan", 1, "D:\\Out\\Site Plan.pdf"},
        NameCase{"DriveRoot", "D:\\", "Site Plan", 1, "D:\\Site Plan.pdf"},
        NameCase{"ApostropheAndHash", "D:\\Out", "Bob's plan #2", 1, "D:\\Out\\Bobs plan 2.pdf"},
        NameCase{"ForbiddenCharactersBecomeSpaces", "D:\\Out", " a<b>c/d\\e*f:g?h|i\"\r\n ", 1,
                 "D:\\Out\\a b c d e f g h i.pdf"},
        NameCase{"HashAloneTakesTheFallback", "D:\\Out", "#", 5,
                 "D:\\Out\\PrintOut202603150930055.pdf"},
        NameCase{"LongFolderIsCutInsideTheFolder", "D:\\" + std::string(300, 'f'), "Plan", 1,
                 "D:\\" + std::string(248, 'f') + ".pdf"},
        NameCase{"LongNameIsCutAt251", "D:\\Out", std::string(300, 'n'), 1,
                 "D:\\Out\\" + std::string(244, 'n') + ".pdf"},
        NameCase{"EmptyFolderMeansTheDesktop", "", "Site Plan", 1,
                 "C:\\Users\\me\\Desktop\\Site Plan.pdf"},
        NameCase{"NetworkFolder", "\\\\server\\share", "Plan", 1, "\\\\server\\share\\Plan.pdf"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PDFprintTest, PreparesInOrderAndReplacesAnOlderReadOnlyPdf) {
    pdf.PdfOutputFolder() = "D:\\Out";
    files.files["D:\\Out\\Site Plan.pdf"] = FileSystem::ReadOnly | FileSystem::Archive;
    pdf.CreatePDF_File("Site Plan", 1);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{
                  "store Software\\Veskari PDF Writer: OutputFile=D:\\Out\\Site Plan.pdf "
                  "BypassSaveAs=1",
                  "yield", "delete D:\\Out\\Site Plan.pdf", "force delete D:\\Out\\Site Plan.pdf",
                  "shell notice", "wait 0.5"}));
    EXPECT_TRUE(files.files.empty());
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(PDFprintTest, AMissingOlderPdfIsNoFailure) {
    pdf.PdfOutputFolder() = "D:\\Out";
    pdf.CreatePDF_File("Site Plan", 1);
    EXPECT_TRUE(reports.texts.empty());
}

TEST_F(PDFprintTest, TheSameNameTwiceInARunGetsACopyNumberAndANewRunStartsAfresh) {
    pdf.PdfOutputFolder() = "D:\\Out";
    pdf.BeginRun();
    std::vector<std::string> produced;
    for (const char* name : {"Site Plan", "Site Plan", "site plan", "Other"}) {
        pdf.CreatePDF_File(name, 1);
        produced.push_back(outputFile());
    }
    EXPECT_EQ(produced,
              (std::vector<std::string>{"D:\\Out\\Site Plan.pdf", "D:\\Out\\Site Plan (2).pdf",
                                        "D:\\Out\\site plan (3).pdf", "D:\\Out\\Other.pdf"}));
    pdf.BeginRun();
    pdf.CreatePDF_File("Site Plan", 1);
    EXPECT_EQ(outputFile(), "D:\\Out\\Site Plan.pdf");
}

TEST_F(PDFprintTest, AnUnresolvableDesktopIsReportedAndThePreparationGoesOn) {
    PDFprint noDesktop{PDFprint::Parts{
        store,
        files,
        shell,
        waiter,
        clock,
        reports,
        {},
        []() -> std::string { throw Failure("The desktop folder could not be found"); },
        '\\'}};
    noDesktop.CreatePDF_File("Plan", 1);
    ASSERT_EQ(reports.texts.size(), 1u);
    EXPECT_EQ(reports.texts[0].rfind("The desktop folder could not be found\r\nin "
                                     "Orlimbe2021/08/31.PDFprint.CreatePDF_File at line 3",
                                     0),
              0u);
    EXPECT_EQ(log.entries.back(), "wait 0.5");
}

TEST(PDFprintCutTest, NeverSplitsACharacter) {
    // 250 characters of folder and separator, then a two-byte letter that still fits, then one
    // that doesn't.
    const std::string folder = "D:\\" + std::string(246, 'f');
    EXPECT_EQ(PDFprint::OutputPath(folder, "\xC3\xA9\xC3\xA9", '\\'), folder + "\\\xC3\xA9.pdf");
}

} // namespace
