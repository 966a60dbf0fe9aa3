// The run's report line by line, the job list's paths, the PDF's page count and the moves of a
// watched folder's inputs, on real files.
#include "batch/RunReport.h"
#include "batch/InputMove.h"
#include "batch/JobList.h"
#include "batch/PdfPageCount.h"

#include "platform/Failure.h"
#include "support/TempTree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Binary mode keeps "\r\n" exactly as written, so the comparisons see every byte.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A field with a comma, a quote or CR/LF is quoted, and inner quotes are doubled. Seconds get two
// decimals (1.234 becomes 1.23, 0.5 becomes 0.50), and empty values give empty fields. "no such
// file" has spaces but stays unquoted.
TEST(RunReportTest, CsvQuotesWhatNeedsItAndLeavesEmptyFieldsEmpty) {
    EXPECT_EQ(RunReport::csvLine({"plans/a.mpp", RunReport::Printed, "/pdf/a.pdf", 3, 1.234, ""}),
              "plans/a.mpp,printed,/pdf/a.pdf,3,1.23,\n");
    EXPECT_EQ(
        RunReport::csvLine({"a, \"b\".mpp", RunReport::Failed, "", {}, 0.5, "Cannot open:\r\nbad"}),
        "\"a, \"\"b\"\".mpp\",failed,,,0.50,\"Cannot open:\r\nbad\"\n");
    EXPECT_EQ(RunReport::csvLine({"gone.mpp", RunReport::Skipped, "", {}, {}, "no such file"}),
              "gone.mpp,skipped,,,,no such file\n");
}

TEST(RunReportTest, JsonLinesEscapeAndUseNullForWhatIsMissing) {
    EXPECT_EQ(RunReport::jsonLine({"a\"\\\t.mpp", RunReport::Printed, "/p.pdf", 2, 0.25, ""}),
              "{\"input\":\"a\\\"\\\\\\u0009.mpp\",\"status\":\"printed\",\"pdf\":\"/p.pdf\","
              "\"pages\":2,\"seconds\":0.25,\"reason\":null}\n");
    EXPECT_EQ(RunReport::jsonLine({"caf\xc3\xa9\xff.mpp", RunReport::Interrupted, "", {}, {}, "x"}),
              "{\"input\":\"caf\xc3\xa9\\ufffd.mpp\",\"status\":\"interrupted\",\"pdf\":null,"
              "\"pages\":null,\"seconds\":null,\"reason\":\"x\"}\n");
}

// With false the report replaces yesterday's text and writes the header. The second report, with
// true, appends without one because the file is not empty.
TEST(RunReportTest, ReplacesOrAppendsAndWritesTheHeaderOnlyToAnEmptyFile) {
    TempTree tree;
    const std::string csv = tree.path("run.csv");
    tree.file("run.csv", "yesterday's report\n");
    {
        RunReport report(csv, false);
        report.write({"a.mpp", RunReport::Printed, "", {}, {}, ""});
        // Written as it goes: there before the report is closed.
        EXPECT_EQ(contentOf(csv), RunReport::csvHeader() + "a.mpp,printed,,,,\n");
    }
    {
        RunReport report(csv, true);
        report.write({"b.mpp", RunReport::Failed, "", {}, {}, "why"});
    }
    EXPECT_EQ(contentOf(csv), RunReport::csvHeader() + "a.mpp,printed,,,,\nb.mpp,failed,,,,why\n");

    // The capitalised ".JSON" still gives JSON lines, with no header: the object starts at offset
    // 0.
    RunReport json(tree.path("run.JSON"), true);
    json.write({"c.mpp", RunReport::Printed, "", {}, {}, ""});
    EXPECT_EQ(contentOf(tree.path("run.JSON")).rfind("{\"input\":\"c.mpp\"", 0), 0u);

    // A folder where the file should be, or a missing parent folder, fails as the report is made.
    tree.folder("folder.csv");
    EXPECT_THROW(RunReport(tree.path("folder.csv"), false), Failure);
    EXPECT_THROW(RunReport(tree.path("missing/run.csv"), false), Failure);
}

// Only a "#" in the first column marks a comment, so "  # not a comment.mpp" is a path with its
// blanks kept. CR is trimmed, blank lines are skipped, and relative paths are joined to "/lists".
TEST(JobListTest, SkipsCommentsAndBlanksAndTakesRelativePathsFromTheListsFolder) {
    std::istringstream text("# nightly\n\nplans/a.mpp\r\n/abs/b.mpp\n   \n  # not a comment.mpp\n"
                            "c d.xml");
    EXPECT_THAT(JobList::parse(text, "/lists"),
                ElementsAre("/lists/plans/a.mpp", "/abs/b.mpp", "/lists/  # not a comment.mpp",
                            "/lists/c d.xml"));
    // "-" reads the stream given, and no folder is joined to its paths.
    std::istringstream input("a.mpp\n");
    EXPECT_THAT(JobList::read("-", input), ElementsAre("a.mpp"));

    TempTree tree;
    tree.file("lists/jobs.txt", "x.mpp\n");
    std::istringstream none;
    // A list file's relative paths are taken from its own folder; a missing file, or a folder in
    // its place, throws.
    EXPECT_THAT(JobList::read(tree.path("lists/jobs.txt"), none),
                ElementsAre(tree.path("lists/x.mpp")));
    EXPECT_THROW(JobList::read(tree.path("lists/none.txt"), none), Failure);
    EXPECT_THROW(JobList::read(tree.path("lists"), none), Failure);
}

TEST(PdfPageCountTest, CountsThePageTreesRoot) {
    EXPECT_EQ(PdfPageCount::ofText("1 0 obj\n<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n"
                                   "2 0 obj\n<<\n/Type /Pages\n/Kids [3 0 R 4 0 R]\n/Count 2\n>>"),
              2);
    // With two /Pages objects the first in the text gives the count, whatever the key order. A
    // lone /Page, or a file that cannot be read, gives nullopt.
    EXPECT_EQ(PdfPageCount::ofText("<</Count 7/Type/Pages>> <</Type/Pages/Count 3>>"), 7);
    EXPECT_EQ(PdfPageCount::ofText("<</Type /Page /Parent 2 0 R>>"), std::nullopt);
    EXPECT_EQ(PdfPageCount::ofFile("/no/such.pdf"), std::nullopt);
}

TEST(InputMoveTest, NeverReplacesAFileAndCountsUpAsThePdfNamesDo) {
    TempTree tree;
    tree.file("in/plan.mpp", "new");
    tree.file("done/plan.mpp", "older");
    tree.file("done/plan (2).mpp", "oldest");
    // plan.mpp and plan (2).mpp are taken, so the move goes to plan (3).mpp and returns that path.
    EXPECT_EQ(InputMove::into(tree.path("done"), tree.path("in/plan.mpp")),
              tree.path("done/plan (3).mpp"));
    EXPECT_EQ(contentOf(tree.path("done/plan (3).mpp")), "new");
    EXPECT_EQ(contentOf(tree.path("done/plan.mpp")), "older");
    EXPECT_EQ(contentOf(tree.path("done/plan (2).mpp")), "oldest");

    tree.file("in/x.xml", "x");
    // Missing destination folders are made on the way.
    EXPECT_EQ(InputMove::into(tree.path("made/here"), tree.path("in/x.xml")),
              tree.path("made/here/x.xml"));
    // A missing source fails, and so does a destination that is a file; y.mpp stays where it was.
    EXPECT_THROW(InputMove::into(tree.path("done"), tree.path("in/gone.mpp")), Failure);
    tree.file("file", "not a folder");
    tree.file("in/y.mpp", "y");
    EXPECT_THROW(InputMove::into(tree.path("file"), tree.path("in/y.mpp")), Failure);
    EXPECT_EQ(contentOf(tree.path("in/y.mpp")), "y");

    // The number goes before the last extension. Names with no extension, and dot files, get it at
    // the end.
    EXPECT_EQ(InputMove::copyName("plan.mpp", 2), "plan (2).mpp");
    EXPECT_EQ(InputMove::copyName("README", 3), "README (3)");
    EXPECT_EQ(InputMove::copyName(".hidden", 2), ".hidden (2)");
}

} // namespace
