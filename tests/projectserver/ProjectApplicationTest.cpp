// The application object in process: FilePrint's parameters, the PDF printer's store, and
// failures that must leave nothing behind.
#include "projectserver/ProjectApplication.h"
#include "platform/AutomationServer.h"
#include "platform/posix/PosixKeyValueStore.h"
#include "support/Corpus.h"
#include "support/PdfText.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// The store key under which the PDF printer's output settings are read; output() writes them here.
const std::string pdfKey = "Software\\Veskari PDF Writer";

class ProjectApplicationTest : public ::testing::Test {
protected:
    // The members are initialized in declaration order: the store is created under the temporary
    // folder, and the application is then given that store. Reordering the fields would break
    // this.
    ProjectApplicationTest()
        : m_store(std::filesystem::path(m_folder.path().toStdString()) / "registry"),
          m_application(std::make_shared<ProjectApplication>(m_store)) {}

    // Every print test calls this first, so a read-only document is open and the PDF printer is
    // chosen.
    void open(const std::string& file) {
        m_application->call("FileOpen", {}, {{"name", corpus::path(file)}, {"ReadOnly", true}});
        m_application->call("FilePrintSetup", {"Veskari PDF Writer"});
    }
    // With BypassSaveAs set to "1", the next FilePrint writes straight to this path; call it again
    // before each print whose file is checked.
    std::string output(const std::string& name) {
        const std::string path = m_folder.path().toStdString() + "/" + name;
        m_store.writeStrings(pdfKey, {{"OutputFile", path}, {"BypassSaveAs", "1"}});
        return path;
    }
    // Counts the '\f' characters in the extracted text as pages.
    static int pages(const std::string& pdf) {
        return static_cast<int>(pdfText(QString::fromStdString(pdf)).count('\f'));
    }
    // Returns the AutomationError's message, or "(no failure)" when the call succeeds; exceptions
    // of other types pass through.
    std::string failureOf(const std::vector<Variant>& positional,
                          const std::vector<NamedArgument>& named = {}) {
        try {
            m_application->call("FilePrint", positional, named);
        } catch (const AutomationError& error) {
            return error.what();
        }
        return "(no failure)";
    }

    QTemporaryDir m_folder;
    PosixKeyValueStore m_store;
    std::shared_ptr<ProjectApplication> m_application;
};

// A long schedule: the 91 tasks of the durations file take four pages down.
const char* const longFile = "task-durations-project2013-mspdi.xml";

} // namespace

TEST_F(ProjectApplicationTest, ApplicationPropertyIsTheObjectItself) {
    EXPECT_EQ(m_application->getProperty("Application").toObject().get(), m_application.get());
    // The default value is the product name.
    EXPECT_EQ(m_application->defaultValue(), Variant("Microsoft Project"));
}

// Positionally, FromPage and ToPage come first; the pages printed keep their own numbers, so page
// 1 must not appear. Two copies of page 1 give two pages in one PDF.
TEST_F(ProjectApplicationTest, PageRangeAndCopiesAreHonoured) {
    SKIP_WITHOUT_CORPUS();
    open(longFile);
    const std::string all = output("all.pdf");
    m_application->call("FilePrint", {});
    const int total = pages(all);
    // At least three pages are needed for the range 2–3 to exist.
    ASSERT_GE(total, 3);

    const std::string some = output("some.pdf");
    m_application->call("FilePrint", {std::int16_t(2), std::int16_t(3)});
    EXPECT_EQ(pages(some), 2);
    const QString text = pdfText(QString::fromStdString(some));
    EXPECT_TRUE(text.contains("Page 2") && text.contains("Page 3") && !text.contains("Page 1"));

    const std::string twice = output("twice.pdf");
    m_application->call(
        "FilePrint", {},
        {{"Copies", std::int16_t(2)}, {"FromPage", std::int16_t(1)}, {"ToPage", std::int16_t(1)}});
    EXPECT_EQ(pages(twice), 2);
}

TEST_F(ProjectApplicationTest, OnePageWideAndDraftStillPrintEveryTask) {
    SKIP_WITHOUT_CORPUS();
    open("task-links-project2013-mspdi.xml");
    const std::string pdf = output("wide.pdf");
    // Eleven slots, the most FilePrint takes; index 3 is Draft and index 7 is OnePageWide.
    std::vector<Variant> args(11, Variant::omitted());
    args[3] = true; // Draft
    args[7] = true; // OnePageWide
    m_application->call("FilePrint", args);
    const QString text = pdfText(QString::fromStdString(pdf));
    EXPECT_EQ(text.count("Task 1"), 8);
    EXPECT_EQ(pages(pdf), 1);
}

TEST_F(ProjectApplicationTest, WithoutBypassThePdfGoesToTheDesktopUnderTheDocumentsName) {
    SKIP_WITHOUT_CORPUS();
    open("task-links-project2013-mspdi.xml");
    // With BypassSaveAs set to "0", OutputFile is ignored.
    m_store.writeStrings(pdfKey, {{"OutputFile", "/ignored.pdf"}, {"BypassSaveAs", "0"}});
    const QString desktop = QDir::homePath() + "/Desktop";
    // The Desktop folder is created first, since the print goes there; the PDF is removed again
    // afterwards.
    QDir().mkpath(desktop);
    m_application->call("FilePrint", {});
    EXPECT_TRUE(QFileInfo::exists(desktop + "/task-links-project2013-mspdi.pdf"));
    QFile::remove(desktop + "/task-links-project2013-mspdi.pdf");
}

namespace {

struct BadPrint {
    const char* name;
    std::vector<Variant> positional;
    std::vector<NamedArgument> named;
    // Only a part of the message is checked, so the wording around it may change.
    const char* description; // part of the failure's description
};

void PrintTo(const BadPrint& c, std::ostream* os) {
    *os << c.name;
}

class BadPrintArguments : public ProjectApplicationTest,
                          public ::testing::WithParamInterface<BadPrint> {};

} // namespace

TEST_P(BadPrintArguments, FailClearlyAndWriteNoFile) {
    SKIP_WITHOUT_CORPUS();
    open("task-links-project2013-mspdi.xml");
    const std::string pdf = output("bad.pdf");
    const std::string failure = failureOf(GetParam().positional, GetParam().named);
    EXPECT_NE(failure.find(GetParam().description), std::string::npos) << failure;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf)));
    // The temporary folder must hold no files at all, hidden ones included, so no temporary file
    // is left behind either.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

// GivenTwice passes FromPage both by position and by name; TextForCopies puts text in the fifth
// slot, Copies; RangeBeyondTheEnd asks for page 40 of a short chart.
INSTANTIATE_TEST_SUITE_P(
    FilePrint, BadPrintArguments,
    ::testing::Values(
        BadPrint{"TwelveArguments", std::vector<Variant>(12, Variant::omitted()), {}, "at most 11"},
        BadPrint{"UnknownName", {}, {{"Orientation", true}}, "no parameter \"Orientation\""},
        BadPrint{"GivenTwice", {std::int16_t(1)}, {{"FromPage", std::int16_t(1)}}, "twice"},
        BadPrint{"TextForCopies",
                 {Variant::omitted(), Variant::omitted(), Variant::omitted(), Variant::omitted(),
                  "many"},
                 {},
                 "Type mismatch"},
        BadPrint{"NoCopies", {}, {{"Copies", std::int16_t(0)}}, "between 1 and 999"},
        BadPrint{"RangeBackwards", {std::int16_t(3), std::int16_t(2)}, {}, "not valid"},
        BadPrint{"RangeBeyondTheEnd", {std::int16_t(40)}, {}, "but the chart has only"},
        BadPrint{"Preview", {}, {{"Preview", true}}, "preview"},
        BadPrint{"BadDate", {}, {{"FromDate", "tomorrow"}}, "Type mismatch"}),
    [](const ::testing::TestParamInfo<BadPrint>& p) { return std::string(p.param.name); });

TEST_F(ProjectApplicationTest, OutputFolderThatDoesNotExistFailsAndCreatesNothing) {
    SKIP_WITHOUT_CORPUS();
    open("task-links-project2013-mspdi.xml");
    const std::string pdf = m_folder.path().toStdString() + "/missing/plan.pdf";
    m_store.writeStrings(pdfKey, {{"OutputFile", pdf}, {"BypassSaveAs", "1"}});
    EXPECT_NE(failureOf({}).find("does not exist"), std::string::npos);
    // The missing folder must not be created on the way.
    EXPECT_FALSE(QFileInfo::exists(m_folder.path() + "/missing"));
}

TEST_F(ProjectApplicationTest, RelativeOutputFileIsRefused) {
    SKIP_WITHOUT_CORPUS();
    open("task-links-project2013-mspdi.xml");
    m_store.writeStrings(pdfKey, {{"OutputFile", "plan.pdf"}, {"BypassSaveAs", "1"}});
    EXPECT_NE(failureOf({}).find("not a full path"), std::string::npos);
}

TEST_F(ProjectApplicationTest, EarlierPdfIsReplacedWhole) {
    SKIP_WITHOUT_CORPUS();
    open("task-links-project2013-mspdi.xml");
    const std::string pdf = output("plan.pdf");
    { std::ofstream(pdf) << "old"; }
    m_application->call("FilePrint", {});
    EXPECT_TRUE(pdfText(QString::fromStdString(pdf)).contains("Task 2"));
}

TEST_F(ProjectApplicationTest, PrintWithNothingOpenFails) {
    // No FileOpen came first.
    EXPECT_NE(failureOf({}).find("no open project"), std::string::npos);
}

TEST_F(ProjectApplicationTest, QuitTakesOnlyProjectsSaveChoices) {
    // 5 is refused and leaves no quit request; 0 is accepted.
    EXPECT_THROW(m_application->call("Quit", {std::int16_t(5)}), AutomationError);
    EXPECT_FALSE(m_application->quitRequested());
    m_application->call("quit", {std::int16_t(0)});
    EXPECT_TRUE(m_application->quitRequested());
}

namespace {

struct ViewCase {
    const char* name;     // as the caller spells it
    const char* shown;    // in the printed legend
    const char* notShown; // nowhere on the page
};

void PrintTo(const ViewCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewApplyTest : public ProjectApplicationTest,
                      public ::testing::WithParamInterface<ViewCase> {};

} // namespace

TEST_P(ViewApplyTest, PrintsTheAppliedView) {
    SKIP_WITHOUT_CORPUS();
    open("task-links-project2013-mspdi.xml");
    const std::string pdf = output("view.pdf");
    // The view is passed by the named argument Name and the call returns true. "detail gantt" in
    // the table below shows that view names match regardless of case.
    EXPECT_TRUE(m_application->call("ViewApply", {}, {{"Name", GetParam().name}}).toBool());
    m_application->call("FilePrint", {});
    const QString text = pdfText(QString::fromStdString(pdf));
    EXPECT_TRUE(text.contains(QString::fromLatin1(GetParam().shown))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromLatin1(GetParam().notShown))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Views, ViewApplyTest,
                         ::testing::Values(ViewCase{"Gantt Chart", "Task", "Critical"},
                                           ViewCase{"Tracking Gantt", "Critical", "Slack"},
                                           ViewCase{"detail gantt", "Slack", "0%"}),
                         [](const ::testing::TestParamInfo<ViewCase>& p) {
                             // Spaces are replaced because test names may not contain them.
                             std::string name = p.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(ProjectApplicationTest, UnknownViewFailsAsProjectFailsIt) {
    SKIP_WITHOUT_CORPUS();
    open("task-links-project2013-mspdi.xml");
    try {
        m_application->call("ViewApply", {"Resource Sheet"});
        FAIL() << "applied";
    } catch (const AutomationError& error) {
        // The message must equal unknownView exactly, not just contain it.
        EXPECT_STREQ(error.what(), ProjectApplication::unknownView);
    }
}

TEST_F(ProjectApplicationTest, ViewApplyNeedsAnOpenProjectAndANameOnly) {
    // This check runs before the corpus skip, since it needs no document.
    EXPECT_THROW(m_application->call("ViewApply", {"Tracking Gantt"}), AutomationError);
    SKIP_WITHOUT_CORPUS();
    open("task-links-project2013-mspdi.xml");
    EXPECT_THROW(m_application->call("ViewApply", {}), AutomationError);
    // A named Pane without a Name fails, while positional extras after the name are accepted.
    EXPECT_THROW(m_application->call("ViewApply", {}, {{"Pane", true}}), AutomationError);
    EXPECT_TRUE(m_application->call("ViewApply", {"Tracking Gantt", true, false}).toBool());
}

TEST_F(ProjectApplicationTest, AProjectOpensInTheGanttChart) {
    SKIP_WITHOUT_CORPUS();
    open("task-links-project2013-mspdi.xml");
    // Detail Gantt prints "Slack"; reopening the document must bring the Gantt Chart back, so the
    // later print lacks it.
    m_application->call("ViewApply", {"Detail Gantt"});
    open("task-links-project2013-mspdi.xml");
    const std::string pdf = output("again.pdf");
    m_application->call("FilePrint", {});
    EXPECT_FALSE(pdfText(QString::fromStdString(pdf)).contains("Slack"));
}
