/*
 * Tests PDFprint with an in-memory store, a recording file system, shell notice and waiter, all
 * writing into one CallLog so the order of their steps can be compared, and a fixed clock. The
 * cases cover the path written under OutputFile together with the BypassSaveAs flag, the cleaning
 * and cutting of names, moving an older PDF aside and then restoring or removing it by how the
 * print ended, copy numbers for a name repeated within a run, and failures reported through an
 * ErrorReportSink that leave the store and files alone.
 */
#include "printing/PDFprint.h"

#include "common/ErrorReportSink.h"
#include "platform/Failure.h"
#include "platform/Utf8.h"
#include "support/FixedClock.h"
#include "support/MemoryKeyValueStore.h"
#include "support/RecordingFileSystem.h"
#include "support/RecordingShellNotice.h"
#include "support/RecordingWaiter.h"

#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include <map>
#include <ostream>

namespace {

using ::testing::HasSubstr;

// A Western code page: the characters up to U+00FF have a form, the others become "?".
std::optional<platform::AnsiText> westernCodePage(const std::string& utf8) {
    // lossy becomes true once any character is invalid or has no single-byte form; a value is
    // always returned, so no conversion fails here.
    platform::AnsiText ansi;
    for (std::size_t i = 0; i < utf8.size();) {
        const utf8::Character c = utf8::decodeAt(utf8, i);
        ansi.lossy = ansi.lossy || !c.valid || c.code > 0xFF;
        ansi.bytes += c.code > 0xFF ? '?' : static_cast<char>(c.code);
        // Advances by the decoded character's length, so multi-byte characters are consumed whole.
        i += c.length;
    }
    return ansi;
}

// Collects each error report's text instead of showing it, so tests can check their count and
// wording.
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
    // Kept as a member and read through the lambda passed to the parts, so a test can replace it
    // after pdf is built and the change still takes effect.
    std::function<std::string()> desktop = [] { return std::string("C:\\Users\\me\\Desktop\\"); };
    // The parts in order: the yield callback only logs "yield", the separator is a backslash, the
    // system is Windows and names are converted with the Western code page.
    PDFprint pdf{PDFprint::Parts{store, files, shell, waiter, clock, reports,
                                 [this] { log.add("yield"); }, [this] { return desktop(); }, '\\',
                                 platform::System::Windows, westernCodePage}};

    // Dereferences the read without checking, so it may only be called once OutputFile has been
    // written.
    std::string outputFile() { return *store.readString(PDFprint::KeyPath, "OutputFile"); }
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

// Each case writes the cleaned path, sets BypassSaveAs to "1" and reports nothing.
TEST_P(PDFprintNameTest, WritesTheCleanedPathAndTheBypassFlag) {
    const NameCase& c = GetParam();
    pdf.PdfOutputFolder() = c.folder;
    pdf.CreatePDF_File(c.baseName, c.index);
    EXPECT_EQ(outputFile(), c.expected);
    EXPECT_EQ(store.readString(PDFprint::KeyPath, "BypassSaveAs"), "1");
    EXPECT_TRUE(reports.texts.empty());
}

// Forbidden characters become spaces, with spaces trimmed at the ends and runs left as one, while
// apostrophes and '#' vanish; a name left empty takes a fallback built from the clock and the
// index; an empty folder means the desktop; without ".pdf" the path is cut to 251 units, so 7 +
// 244 and 3 + 248 both give 251; characters the code page lacks become '_'.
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
        NameCase{"NetworkFolder", "\\\\server\\share", "Plan", 1, "\\\\server\\share\\Plan.pdf"},
        NameCase{"CharactersTheCodePageLacksBecomeUnderscores", "D:\\B\xC3\xBCro",
                 "\xE8\xAE\xA1\xE5\x88\x92 v2", 1, "D:\\B\xC3\xBCro\\__ v2.pdf"}),
    [](const auto& p) { return std::string(p.param.name); });

// The read-only PDF is moved to ".old2" because the user's ".old" is taken and stays untouched;
// the expected order is store, yield, move, shell notice and a half-second wait.
TEST_F(PDFprintTest, PreparesInOrderAndMovesAnOlderReadOnlyPdfAside) {
    pdf.PdfOutputFolder() = "D:\\Out";
    files.files["D:\\Out\\Site Plan.pdf"] = FileSystem::ReadOnly | FileSystem::Archive;
    files.files["D:\\Out\\Site Plan.pdf.old"] = FileSystem::Archive; // the user's own
    EXPECT_TRUE(pdf.CreatePDF_File("Site Plan", 1));
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{
                  "store Software\\Veskari PDF Writer: OutputFile=D:\\Out\\Site Plan.pdf "
                  "BypassSaveAs=1",
                  "yield", "move D:\\Out\\Site Plan.pdf to D:\\Out\\Site Plan.pdf.old2",
                  "shell notice", "wait 0.5"}));
    EXPECT_TRUE(reports.texts.empty());
}

// With a PDF printer of its own the older PDF waits aside until the print is over: a failed
// print puts it back, a new PDF removes it, and one that comes late is waited for until the
// run's end.
struct AsideCase {
    const char* name;
    bool printed;
    bool newPdfAtOnce;
    bool newPdfByTheEnd;
    std::uint32_t left; // what stands at the PDF's name at the end: the older (ReadOnly) or new
    friend void PrintTo(const AsideCase& c, std::ostream* os) { *os << c.name; }
};

class PDFprintAsideTest : public PDFprintTest, public ::testing::WithParamInterface<AsideCase> {};

// Right after preparation nothing stands at the PDF's name, because the older file has been moved
// aside.
TEST_P(PDFprintAsideTest, TheOlderPdfGoesOnlyOnceTheNewOneIsThere) {
    const AsideCase& c = GetParam();
    const std::string path = "D:\\Out\\Site Plan.pdf";
    const std::uint32_t older = FileSystem::ReadOnly | FileSystem::Archive;
    const std::uint32_t newer = FileSystem::Archive;
    pdf.PdfOutputFolder() = "D:\\Out";
    files.files[path] = older;
    pdf.beginRun();
    ASSERT_TRUE(pdf.CreatePDF_File("Site Plan", 1));
    EXPECT_EQ(files.files.count(path), 0u);
    if (c.newPdfAtOnce)
        files.files[path] = newer;
    pdf.finishFile(c.printed);
    if (c.newPdfByTheEnd)
        files.files[path] = newer;
    // endRun settles what finishFile left open: a PDF that came late still counts as long as it is
    // there by now.
    pdf.endRun();
    EXPECT_EQ(files.files, (std::map<std::string, std::uint32_t>{{path, c.left}}));
}

// Only a successful print together with a new PDF, at once or by the end, removes the older one;
// otherwise the read-only file is put back.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, PDFprintAsideTest,
    ::testing::Values(AsideCase{"PrintFailed", false, false, false,
                                FileSystem::ReadOnly | FileSystem::Archive},
                      AsideCase{"Printed", true, true, false, FileSystem::Archive},
                      AsideCase{"PrintedLate", true, false, true, FileSystem::Archive},
                      AsideCase{"PrintedButNothingCame", true, false, false,
                                FileSystem::ReadOnly | FileSystem::Archive}),
    [](const auto& p) { return std::string(p.param.name); });

// The built-in printer replaces the older PDF only with a complete one: nothing is moved or
// deleted beforehand.
TEST_F(PDFprintTest, WithTheBuiltInPrinterTheOlderPdfIsLeftForThePrinterToReplace) {
    // No yield callback and no code page: the built-in printer on POSIX with '/' as the separator.
    PDFprint builtIn{PDFprint::Parts{store, files, shell, waiter, clock, reports, nullptr,
                                     [] { return std::string("/home/me/Desktop/"); }, '/',
                                     platform::System::Posix, nullptr}};
    builtIn.PdfOutputFolder() = "/out";
    files.files["/out/Site Plan.pdf"] = FileSystem::Archive;
    EXPECT_TRUE(builtIn.CreatePDF_File("Site Plan", 1));
    // Even a failed print leaves the older PDF where it is, and no step moves or deletes it.
    builtIn.finishFile(false);
    builtIn.endRun();
    EXPECT_EQ(files.files.count("/out/Site Plan.pdf"), 1u);
    EXPECT_THAT(log.entries, ::testing::Each(::testing::Not(HasSubstr("delete"))));
    EXPECT_THAT(log.entries, ::testing::Each(::testing::Not(HasSubstr("move"))));
}

// A name that a new file may not take fails the file before anything there is touched.
TEST_F(PDFprintTest, ANameTheNewPdfMayNotTakeFailsTheFileAndIsLeftAlone) {
    // A reparse point at the name makes preparation return false with a single report, and the
    // entry stays where it is.
    pdf.PdfOutputFolder() = "D:\\Out";
    files.files["D:\\Out\\Site Plan.pdf"] = FileSystem::ReparsePoint | FileSystem::Archive;
    EXPECT_FALSE(pdf.CreatePDF_File("Site Plan", 1));
    ASSERT_EQ(reports.texts.size(), 1u);
    EXPECT_THAT(reports.texts[0], ::testing::StartsWith("The PDF can't be saved: the PDF file "
                                                        "\"D:\\Out\\Site Plan.pdf\" is a "
                                                        "symbolic link"));
    EXPECT_EQ(files.files.count("D:\\Out\\Site Plan.pdf"), 1u);
    EXPECT_THAT(log.entries, ::testing::Each(::testing::Not(HasSubstr("move"))));
    EXPECT_THAT(log.entries, ::testing::Each(::testing::Not(HasSubstr("delete"))));
}

TEST_F(PDFprintTest, AMissingOlderPdfIsNoFailure) {
    pdf.PdfOutputFolder() = "D:\\Out";
    pdf.CreatePDF_File("Site Plan", 1);
    EXPECT_TRUE(reports.texts.empty());
}

// On Windows names are compared without regard to case, so "site plan" takes copy number 3 while
// keeping its own letters; beginRun resets the count.
TEST_F(PDFprintTest, TheSameNameTwiceInARunGetsACopyNumberAndANewRunStartsAfresh) {
    pdf.PdfOutputFolder() = "D:\\Out";
    pdf.beginRun();
    std::vector<std::string> produced;
    for (const char* name : {"Site Plan", "Site Plan", "site plan", "Other"}) {
        pdf.CreatePDF_File(name, 1);
        produced.push_back(outputFile());
    }
    EXPECT_EQ(produced,
              (std::vector<std::string>{"D:\\Out\\Site Plan.pdf", "D:\\Out\\Site Plan (2).pdf",
                                        "D:\\Out\\site plan (3).pdf", "D:\\Out\\Other.pdf"}));
    pdf.beginRun();
    pdf.CreatePDF_File("Site Plan", 1);
    EXPECT_EQ(outputFile(), "D:\\Out\\Site Plan.pdf");
}

// Where letter case tells names apart, two names that differ only in it are two PDFs.
TEST_F(PDFprintTest, OffWindowsNamesInOtherLettersGetNoCopyNumber) {
    // Here a name in other letters is a new name; only the exact repeat gets (2).
    PDFprint posix{PDFprint::Parts{store, files, shell, waiter, clock, reports, nullptr,
                                   [] { return std::string("/home/me/Desktop/"); }, '/',
                                   platform::System::Posix, nullptr}};
    posix.PdfOutputFolder() = "/out";
    posix.beginRun();
    std::vector<std::string> produced;
    for (const char* name : {"Site Plan", "site plan", "Site Plan"}) {
        posix.CreatePDF_File(name, 1);
        produced.push_back(outputFile());
    }
    EXPECT_EQ(produced, (std::vector<std::string>{"/out/Site Plan.pdf", "/out/site plan.pdf",
                                                  "/out/Site Plan (2).pdf"}));
}

// writeFailure, when set, makes writing to the store fail with that text; report is what the
// single report must begin with.
struct UnpreparedCase {
    const char* name;
    std::string folder;
    bool desktopKnown;
    std::optional<std::string> writeFailure;
    const char* report; // what the report begins with
    friend void PrintTo(const UnpreparedCase& c, std::ostream* os) { *os << c.name; }
};

class PDFprintUnpreparedTest : public PDFprintTest,
                               public ::testing::WithParamInterface<UnpreparedCase> {};

// When the store can't be given this file's path, it still names the previous file's PDF: the
// preparation says so, stops and deletes nothing.
TEST_P(PDFprintUnpreparedTest, ReportsAndLeavesTheStoreAndTheFilesAlone) {
    const UnpreparedCase& c = GetParam();
    // The earlier path must still be there afterwards, and the existing Plan.pdf must not be
    // deleted.
    store.values[{PDFprint::KeyPath, "OutputFile"}] = "D:\\Out\\Earlier.pdf";
    files.files["D:\\Out\\Plan.pdf"] = 0;
    pdf.PdfOutputFolder() = c.folder;
    if (!c.desktopKnown)
        desktop = []() -> std::string { throw Failure("The desktop folder could not be found"); };
    store.writeFailure = c.writeFailure;
    EXPECT_FALSE(pdf.CreatePDF_File("Plan", 1));
    ASSERT_EQ(reports.texts.size(), 1u);
    EXPECT_THAT(reports.texts[0], ::testing::StartsWith(c.report));
    EXPECT_EQ(outputFile(), "D:\\Out\\Earlier.pdf");
    EXPECT_EQ(files.files.count("D:\\Out\\Plan.pdf"), 1u);
    EXPECT_THAT(log.entries, ::testing::Each(::testing::Not(HasSubstr("delete"))));
}

// A store or desktop failure is reported as its own text followed on the next line by where it
// happened; a folder outside the code page gets its own message naming that folder.
INSTANTIATE_TEST_SUITE_P(
    Causes, PDFprintUnpreparedTest,
    ::testing::Values(
        UnpreparedCase{"StoreNotWritable", "D:\\Out", true, "Access is denied",
                       "Access is denied\r\nin Orlimbe2021/08/31.PDFprint.CreatePDF_File at line "
                       "4"},
        UnpreparedCase{"DesktopUnknown", "", false, std::nullopt,
                       "The desktop folder could not be found\r\nin "
                       "Orlimbe2021/08/31.PDFprint.CreatePDF_File at line 3"},
        UnpreparedCase{"FolderOutsideTheCodePage", "D:\\\xE8\xAE\xA1\xE5\x88\x92", true,
                       std::nullopt,
                       "The PDF folder \"D:\\\xE8\xAE\xA1\xE5\x88\x92\" has characters that "
                       "the system's code page lacks"}),
    [](const auto& p) { return std::string(p.param.name); });

// identities give paths that reach the same file one shared identity; beginRun receives the run's
// input paths.
TEST_F(PDFprintTest, APathThatNamesAFileOfTheRunGetsACopyNumber) {
    pdf.PdfOutputFolder() = "D:\\Out";
    // The same path in other letters, and the same file reached another way.
    files.identities["E:\\In\\Other.pdf"] = "volume1:17";
    files.identities["D:\\Out\\Other.pdf"] = "volume1:17";
    // "D:\OUT\plan.pdf" matches Plan's output in other letters, and "E:\In\Other.pdf" is the same
    // file as Other's output, so both outputs get (2) and the input is never deleted.
    pdf.beginRun({"D:\\OUT\\plan.pdf", "E:\\In\\Other.pdf"});
    EXPECT_TRUE(pdf.CreatePDF_File("Plan", 1));
    EXPECT_EQ(outputFile(), "D:\\Out\\Plan (2).pdf");
    EXPECT_TRUE(pdf.CreatePDF_File("Other", 2));
    EXPECT_EQ(outputFile(), "D:\\Out\\Other (2).pdf");
    EXPECT_THAT(log.entries, ::testing::Not(::testing::Contains("delete D:\\Out\\Plan.pdf")));
}

struct PosixPathCase {
    const char* name;
    std::string folder;
    std::string baseName;
    int copy;
    std::string expected;
    friend void PrintTo(const PosixPathCase& c, std::ostream* os) { *os << c.name; }
};

class PDFprintPosixPathTest : public ::testing::TestWithParam<PosixPathCase> {};

// Off Windows only the file name is cut, to the 255 bytes a name may have: the folder the user
// chose stays whole, however long.
TEST_P(PDFprintPosixPathTest, CutsOnlyTheName) {
    const PosixPathCase& c = GetParam();
    // Called with the static outputPath directly, so no store or file system is involved.
    const std::string path =
        PDFprint::outputPath(c.folder, c.baseName, '/', c.copy, platform::System::Posix);
    EXPECT_EQ(path, c.expected);
    // The part after the last '/' never exceeds NameLimit bytes.
    EXPECT_LE(path.size() - path.rfind('/') - 1, PDFprint::NameLimit);
}

// 266 bytes in all, longer than any single name may be, yet kept whole.
const std::string LongFolder = "/" + std::string(265, 'f');
const std::string TwoByteE = "\xC3\xA9";

// 251 letters plus ".pdf" make 255 bytes; with a copy number, 247 plus " (2)" plus ".pdf" also
// make 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, PDFprintPosixPathTest,
    ::testing::Values(PosixPathCase{"LongFolderStaysWhole", LongFolder, "Plan", 1,
                                    LongFolder + "/Plan.pdf"},
                      PosixPathCase{"LongNameIsCutToTheNameLimit", "/out", std::string(300, 'n'), 1,
                                    "/out/" + std::string(251, 'n') + ".pdf"},
                      PosixPathCase{"TheCopyMarkFitsToo", "/out", std::string(300, 'n'), 2,
                                    "/out/" + std::string(247, 'n') + " (2).pdf"},
                      PosixPathCase{"ACharacterIsNeverSplit", "/out",
                                    [] {
                                        std::string name;
                                        // 126 two-byte letters give 252 bytes, and with ".pdf"
                                        // that is 256, one too many.
                                        for (int i = 0; i < 126; ++i)
                                            name += TwoByteE;
                                        return name;
                                    }(),
                                    1,
                                    [] {
                                        std::string name = "/out/";
                                        // Half a letter can't be kept, so a whole one goes: 125
                                        // letters and ".pdf" make 254 bytes.
                                        for (int i = 0; i < 125; ++i)
                                            name += TwoByteE;
                                        return name + ".pdf";
                                    }()},
                      PosixPathCase{"RootFolder", "/", "Plan", 1, "/Plan.pdf"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PDFprintCutTest, NeverSplitsACharacter) {
    // 250 characters of folder and separator, then a two-byte letter that still fits, then one
    // that doesn't.
    const std::string folder = "D:\\" + std::string(246, 'f');
    // Folder and separator make 250 units, one letter makes 251 and ".pdf" 255; the second letter
    // would make 256, so it is dropped whole.
    EXPECT_EQ(PDFprint::outputPath(folder, "\xC3\xA9\xC3\xA9", '\\'), folder + "\\\xC3\xA9.pdf");
}

} // namespace
