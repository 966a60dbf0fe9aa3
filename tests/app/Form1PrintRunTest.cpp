// The print run and the start-up checks as the main window carries them out.
#include "app/ProgressBar.h"
#include "pdffolder/Form2.h"
#include "printing/PrintRun.h"
#include "printlist/PrintListModel.h"
#include "support/Form1TestBed.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Fixture that puts two printers and two pause entries straight into the window's lists, so these
// tests do not depend on Form_Load filling them from the fake printer source.
class Form1PrintRunTest : public ::testing::Test {
protected:
    // Declared before form because form's initialiser uses it: it points the services at the
    // recording file system before bed.form() builds the window, so the run's deletions are
    // recorded.
    Form1TestBed bed;
    // The run's deletions are recorded, not made.
    Form1& form = (bed.services.fileSystem = &bed.files, bed.form());

    void SetUp() override {
        // Combo1 gets the office printer at index 0 and the PDF printer name at index 1; the PDF
        // test selects it by text.
        form.Combo1()->addItems({"Office Laser", PdfPrinterName});
        // Index 1 is the five-second pause used by the first test.
        form.Combo2()->addItems({"0 seconds", "5 seconds"});
    }
};

TEST_F(Form1PrintRunTest, StartPrintingPrintsTheListAndSaysDone) {
    form.ListItems()->Add("/plans/a.mpp");
    form.Combo2()->setCurrentIndex(1);
    QString textDuringWait;
    double valueDuringWait = -1;
    bool busyDuringWait = false;
    bool printingDuringWait = false;
    // Runs while the run sits in its pause, so the captured values show the window mid-run; the
    // second click made here must not start another run, which is why created() stays 1 and only
    // one dialog appears.
    bed.waiter.during = [&] {
        textDuringWait = form.ProgressBar1()->text();
        valueDuringWait = form.ProgressBar1()->progress();
        busyDuringWait = form.isBusy();
        printingDuringWait = form.IsPrinting();
        // A second press while the run works is ignored.
        form.pushButton(2)->click();
    };
    // Cleared so the FilePrintSetup entry and the final wait come only from this click.
    bed.log.clear();
    form.pushButton(2)->click();

    EXPECT_EQ(textDuringWait, "Processing: a.mpp");
    // With one file in the list the bar already stands at 100 during that file's pause, so
    // progress counts the file being processed.
    EXPECT_DOUBLE_EQ(valueDuringWait, 100.0);
    EXPECT_TRUE(busyDuringWait);
    EXPECT_TRUE(printingDuringWait);
    EXPECT_EQ(bed.automation.created(), 1);
    EXPECT_THAT(bed.log.entries, ::testing::Contains("application1.FilePrintSetup(String "
                                                     "\"Office Laser\")"));
    // The five-second entry shows up in the log as a wait of 6, and it is the run's last logged
    // step.
    EXPECT_EQ(bed.log.entries.back(), "wait 6");
    // After the run the bar returns to its idle caption and zero, and both busy flags drop.
    EXPECT_EQ(form.ProgressBar1()->text(), "Progress Bar");
    EXPECT_DOUBLE_EQ(form.ProgressBar1()->progress(), 0.0);
    EXPECT_FALSE(form.isBusy());
    EXPECT_FALSE(form.IsPrinting());
    ASSERT_EQ(bed.dialogs.shown.size(), 1);
    EXPECT_EQ(bed.dialogs.shown[0].text, "Done.");
    EXPECT_EQ(bed.dialogs.shown[0].caption, form.applicationTitle());
    EXPECT_EQ(bed.dialogs.shown[0].icon, UserDialogs::Icon::None);
}

TEST_F(Form1PrintRunTest, AnEmptyListSaysSoInAMessageBox) {
    form.pushButton(2)->click();
    EXPECT_EQ(bed.dialogs.messages(), QStringList{"No files added."});
    EXPECT_FALSE(form.IsPrinting());
}

// With a running instance reported by the fake, the run stops at a Yes/No question and, with the
// test bed's reply, never creates a new automation object.
TEST_F(Form1PrintRunTest, ARunningProjectIsAskedAboutWithYesAndNo) {
    form.ListItems()->Add("/plans/a.mpp");
    bed.automation.runningInstance = Variant("Microsoft Project");
    form.pushButton(2)->click();
    ASSERT_EQ(bed.dialogs.shown.size(), 1);
    EXPECT_EQ(bed.dialogs.shown[0].buttons, UserDialogs::Buttons::YesNo);
    EXPECT_EQ(bed.automation.created(), 0);
}

// The PDF path shows the folder window and takes whatever folder it holds when it closes: "/out/"
// from the settings becomes "/pdfs/", and "/plans/Site Plan.mpp" is written to the PDF printer's
// store as a path ending "/pdfs/Site Plan.pdf".
TEST_F(Form1PrintRunTest, ThePdfPrinterShowsTheFolderWindowAndUsesItsFolder) {
    bed.settings->write("Backup Path", "/out/");
    form.ListItems()->Add("/plans/Site Plan.mpp");
    form.Combo1()->setCurrentText(PdfPrinterName);
    int windowsShown = 0;
    // A zero-delay timer fires only once an event loop runs, that is inside the folder window's
    // modal loop; the cast skips any other modal widget.
    QTimer::singleShot(0, [&] {
        if (auto* window = qobject_cast<Form2*>(QApplication::activeModalWidget())) {
            ++windowsShown;
            window->txtBackupPath()->setText("/pdfs/");
            window->close();
        }
    });
    form.pushButton(2)->click();
    EXPECT_EQ(windowsShown, 1);
    EXPECT_EQ(form.printRunEngine()->pdf().PdfOutputFolder(), "/pdfs/");
    const auto written =
        bed.pdfPrinterStore.readString("Software\\Veskari PDF Writer", "OutputFile");
    ASSERT_TRUE(written.has_value());
    EXPECT_THAT(*written, ::testing::EndsWith("/pdfs/Site Plan.pdf"));
    EXPECT_EQ(bed.settings->read("Backup Path", ""), "/pdfs/");
}

// The default test bed has the PDF printer installed and the automation object creatable, so
// start-up only logs the create call.
TEST(Form1StartupChecksTest, AnInstalledPdfPrinterAndProjectShowNothing) {
    Form1TestBed bed;
    EXPECT_TRUE(bed.form().Form_Load());
    EXPECT_TRUE(bed.dialogs.shown.isEmpty());
    EXPECT_EQ(bed.log.entries, std::vector<std::string>{"create MSProject.Application"});
}

TEST(Form1StartupChecksTest, BothMissingGiveTheInstructionsFirstAndEndTheProgram) {
    Form1TestBed bed;
    // The printer name in lower case counts as missing, so the match is case-sensitive.
    bed.printers.names = {"veskari pdf writer"};
    bed.automation.failures["create"] = "ActiveX component can't create object";
    EXPECT_FALSE(bed.form().Form_Load());
    const QStringList messages = bed.dialogs.messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith("Veskari PDF Writer is not installed."));
    EXPECT_EQ(messages[1], "Microsoft Project is not installed on this computer. You need to "
                           "have it installed to use this software without error.");
    EXPECT_EQ(bed.dialogs.shown[1].caption, bed.form().applicationTitle());
}

// A missing PDF printer on its own shows the instructions but start-up still succeeds; in the test
// above, the failed create is also present and Form_Load returns false.
TEST(Form1StartupChecksTest, NoPrintersAtAllShowTheInstructionsAndStartUpGoesOn) {
    Form1TestBed bed;
    bed.printers.names.clear();
    EXPECT_TRUE(bed.form().Form_Load());
    ASSERT_EQ(bed.dialogs.messages().size(), 1);
    EXPECT_TRUE(bed.dialogs.messages()[0].startsWith("Veskari PDF Writer is not installed."));
}

} // namespace
