// The printer and pause lists of the main window: filled at start-up, remembered by index,
// stored at every change.
#include "common/ErrorReport.h"
#include "support/Form1TestBed.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

// As Linux lists them: the queues, then the built-in PDF printer.
const std::vector<std::string> ThreePrinters = {"Office Laser", "Plotter A0", "Front Desk",
                                                "Veskari PDF Writer"};

QString reportLocation(const QString& text) {
    const qsizetype start = text.indexOf("\r\nin ");
    return start < 0 ? QString() : text.mid(start + 5, text.indexOf("\r\r") - start - 5);
}

// A start-up case: stored values written before Form1 is built, where a missing optional means no
// value is written; the fake's default printer and whether reading it fails; the expected selected
// indexes, where -1 means nothing is selected; and the expected reports.
struct StartCase {
    const char* name;
    std::optional<QString> storedPrinter; // "Combo1" before start-up
    std::optional<QString> storedPause;   // "Combo2" before start-up
    std::string defaultPrinter;
    bool defaultFails;
    int printerIndex;
    int pauseIndex;
    // Each report is written as its first line, " @ ", and the location taken by reportLocation.
    QStringList reports; // where start-up reported failures, and why
    // What "Combo1" and "Combo2" hold after start-up when it is not the selected index.
    std::optional<QString> printerAfter = std::nullopt;
    std::optional<QString> pauseAfter = std::nullopt;
    friend void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }
};

class PrinterChoicesStartTest : public ::testing::TestWithParam<StartCase> {};

// Builds the bed from the case, runs Form_Load, then checks the lists, the reports and what was
// left in the settings.
TEST_P(PrinterChoicesStartTest, SelectsTheRememberedOrDefaultEntries) {
    const StartCase& c = GetParam();
    Form1TestBed bed;
    bed.printers.names = ThreePrinters;
    bed.printers.defaultName = c.defaultPrinter;
    bed.printers.defaultFails = c.defaultFails;
    if (c.storedPrinter)
        bed.settings->write("Combo1", *c.storedPrinter);
    if (c.storedPause)
        bed.settings->write("Combo2", *c.storedPause);
    Form1& form = bed.form();
    EXPECT_TRUE(form.Form_Load());

    // The lists keep all their entries whatever went wrong.
    ASSERT_EQ(form.Combo1()->count(), 4);
    EXPECT_EQ(form.Combo1()->itemText(2), "Front Desk");
    // The pause list holds ten entries, 0 to 9 seconds, in every case.
    EXPECT_EQ(form.Combo2()->count(), 10);
    EXPECT_EQ(form.Combo1()->currentIndex(), c.printerIndex);
    EXPECT_EQ(form.Combo2()->currentIndex(), c.pauseIndex);

    QStringList reports;
    // Every dialog shown at start-up must be an error report.
    for (const auto& shown : bed.dialogs.shown) {
        EXPECT_EQ(shown.caption, "Application Error");
        reports << shown.text.section("\r\n", 0, 0) + " @ " + reportLocation(shown.text);
    }
    EXPECT_EQ(reports, c.reports);

    // A selection is stored as its index; a value that selected nothing is left as it was, and
    // so is a stored value that names no entry (reported, and the default shown).
    const QString printerSetting = bed.settings->read("Combo1", "(none)");
    // "(none)" is the read default, so an unwritten key shows up as "(none)". For example, the
    // first case selects the default Plotter A0 at index 1 and so writes "1".
    if (c.printerAfter)
        EXPECT_EQ(printerSetting, *c.printerAfter);
    else if (c.printerIndex >= 0)
        EXPECT_EQ(printerSetting, QString::number(c.printerIndex));
    else
        EXPECT_EQ(printerSetting, c.storedPrinter.value_or("(none)"));
    if (c.pauseAfter)
        EXPECT_EQ(bed.settings->read("Combo2", ""), *c.pauseAfter);
    else if (c.pauseIndex >= 0)
        EXPECT_EQ(bed.settings->read("Combo2", ""), QString::number(c.pauseIndex));
    else
        EXPECT_EQ(bed.settings->read("Combo2", ""), c.storedPause.value_or(""));
}

// Failures with the stored printer or the default printer are reported as step 10 of Form_Load,
// and failures with the stored pause as step 11.
const QString Line10 = " @ Orlimbe2021/08/31.Form1.Form_Load at line 10";
const QString Line11 = " @ Orlimbe2021/08/31.Form1.Form_Load at line 11";

// Traces: "7" is past the four printers, so it is reported, the default at index 1 is shown and
// "7" stays stored. "Plotter A0" is no number: Type mismatch, and with no default nothing is
// selected. A stored "2" means the unreadable default is never read, so nothing is reported. A
// pause of "10" is past the last entry and "5 seconds" is no number; both fall back to index 5 and
// keep their stored text.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterChoicesStartTest,
    ::testing::Values(
        StartCase{"FirstStartSelectsTheDefaultPrinterAndFiveSeconds",
                  {},
                  {},
                  "Plotter A0",
                  false,
                  1,
                  5,
                  {}},
        StartCase{"StoredThirdPrinterWhateverTheDefault", "2", {}, "Office Laser", false, 2, 5, {}},
        StartCase{"StoredFirstPrinter", "0", {}, "Front Desk", false, 0, 5, {}},
        StartCase{"StoredIndexBeyondThePrintersFallsBackToTheDefault",
                  "7",
                  {},
                  "Plotter A0",
                  false,
                  1,
                  5,
                  {"Invalid property value" + Line10},
                  "7"},
        StartCase{"StoredPrinterNotANumberWithoutADefault",
                  "Plotter A0",
                  {},
                  "",
                  false,
                  -1,
                  5,
                  {"Type mismatch" + Line10}},
        StartCase{"NoDefaultPrinterAndNothingStored", {}, {}, "", false, -1, 5, {}},
        StartCase{"DefaultPrinterNotInTheList", {}, {}, "Gone Away", false, -1, 5, {}},
        StartCase{"DefaultPrinterUnreadableAndNothingStored",
                  {},
                  {},
                  "",
                  true,
                  -1,
                  5,
                  {"The default printer could not be read" + Line10}},
        StartCase{"DefaultPrinterUnreadableButNotNeeded", "2", {}, "", true, 2, 5, {}},
        StartCase{"StoredPauseNineSeconds", {}, "9", "Plotter A0", false, 1, 9, {}},
        StartCase{"StoredPauseZeroSeconds", {}, "0", "Plotter A0", false, 1, 0, {}},
        StartCase{"StoredPauseBeyondTheListFallsBackToFiveSeconds",
                  {},
                  "10",
                  "Plotter A0",
                  false,
                  1,
                  5,
                  {"Invalid property value" + Line11},
                  std::nullopt,
                  "10"},
        StartCase{"StoredPauseNotANumber",
                  {},
                  "5 seconds",
                  "",
                  false,
                  -1,
                  5,
                  {"Type mismatch" + Line11},
                  std::nullopt,
                  "5 seconds"}),
    [](const auto& p) { return std::string(p.param.name); });

// A network printer missing at log-on: its stored index is reported at the first start without
// it and kept, so it is selected again once the printer is back; the same value is not reported
// again, another one is.
TEST(PrinterChoicesTest, AStoredPrinterThatNamesNoEntryIsKeptAndReportedOnce) {
    // The default printer sits at index 0 and the stored index 2 is past the two printers.
    Form1TestBed bed;
    bed.printers.names = {"Office Laser", "Veskari PDF Writer"};
    bed.printers.defaultName = "Office Laser";
    bed.settings->write("Combo1", "2");
    // Each call builds a new Form1 from the same services and clears the dialogs first, so the
    // pair gives the selected index and the number of reports for that start alone.
    const auto start = [&] {
        bed.dialogs.shown.clear();
        Form1 form(bed.services);
        form.Form_Load();
        return std::make_pair(form.Combo1()->currentIndex(), bed.dialogs.shown.size());
    };
    // The once-only rule holds across separate windows: the second start with the same "2" shows
    // the default and reports nothing, and "2" stays stored until the third printer returns and is
    // selected.
    EXPECT_EQ(start(), std::make_pair(0, qsizetype{1}));
    EXPECT_EQ(start(), std::make_pair(0, qsizetype{0}));
    EXPECT_EQ(bed.settings->read("Combo1", ""), "2");
    bed.printers.names = {"Office Laser", "Veskari PDF Writer", "Network Plotter"};
    EXPECT_EQ(start(), std::make_pair(2, qsizetype{0}));
    bed.printers.names = {"Office Laser", "Veskari PDF Writer"};
    // A different out-of-range value is reported again.
    bed.settings->write("Combo1", "3");
    EXPECT_EQ(start(), std::make_pair(0, qsizetype{1}));
}

// All ten pause entries use "seconds", including "1 seconds"; neither list is editable, so only
// listed entries can be chosen.
TEST(PrinterChoicesTest, PauseEntriesReadTheirSecondsIncludingOneSeconds) {
    Form1TestBed bed;
    Form1& form = bed.form();
    form.Form_Load();
    QStringList texts;
    for (int i = 0; i < form.Combo2()->count(); ++i)
        texts << form.Combo2()->itemText(i);
    EXPECT_EQ(texts,
              QStringList({"0 seconds", "1 seconds", "2 seconds", "3 seconds", "4 seconds",
                           "5 seconds", "6 seconds", "7 seconds", "8 seconds", "9 seconds"}));
    EXPECT_EQ(form.Combo2()->currentText(), "5 seconds");
    EXPECT_FALSE(form.Combo1()->isEditable());
    EXPECT_FALSE(form.Combo2()->isEditable());
}

TEST(PrinterChoicesTest, AChosenPrinterIsRememberedByPositionNotByName) {
    Form1TestBed bed;
    bed.printers.names = ThreePrinters;
    bed.printers.defaultName = "Office Laser";
    Form1& form = bed.form();
    form.Form_Load();
    // setCurrentIndex emits the same change signal as a user's pick, so the index is written at
    // once.
    form.Combo1()->setCurrentIndex(2); // as the user picks it
    EXPECT_EQ(bed.settings->read("Combo1", ""), "2");
    form.Combo2()->setCurrentIndex(0);
    EXPECT_EQ(bed.settings->read("Combo2", ""), "0");

    // Next start: other printers are installed; the third is selected whatever it is now.
    FakePrinterSource later;
    later.names = {"New Inkjet", "Office Laser", "Veskari PDF Writer", "Spare"};
    later.defaultName = "Office Laser";
    // Only the printer source is swapped; the settings store is shared, so the next window reads
    // "2" and "0", and index 2 now names the PDF printer.
    Form1Services services = bed.services;
    services.printers = &later;
    Form1 next(services);
    next.Form_Load();
    EXPECT_EQ(next.Combo1()->currentText(), "Veskari PDF Writer");
    EXPECT_EQ(next.Combo2()->currentText(), "0 seconds");
    EXPECT_TRUE(bed.dialogs.shown.isEmpty());
}

TEST(PrinterChoicesTest, ChangeAndClickOfThePauseListStoreAlike) {
    Form1TestBed bed;
    Form1& form = bed.form();
    form.Form_Load();
    form.Combo2()->setCurrentIndex(3);
    // Overwritten so that the direct Combo2_Change call is what writes "3", the same value the
    // selection itself wrote.
    bed.settings->write("Combo2", "x");
    form.Combo2_Change();
    EXPECT_EQ(bed.settings->read("Combo2", ""), "3");
}

TEST(PrinterChoicesTest, AChoiceThatCannotBeStoredIsReportedAndTheWindowGoesOn) {
    Form1TestBed bed;
    QTemporaryDir dir;
    // A plain file named "blocked" means "blocked/settings.ini" cannot be created, so every write
    // to this store fails.
    QFile blocker(dir.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SettingsStore unwritable(dir.filePath("blocked/settings.ini"));
    bed.services.settings = &unwritable;
    bed.printers.names = ThreePrinters;
    Form1& form = bed.form();
    form.Form_Load();
    // Cleared so that only the report from the click below is counted.
    bed.dialogs.shown.clear();

    form.Combo1()->setCurrentIndex(1);
    ASSERT_EQ(bed.dialogs.shown.size(), 1);
    EXPECT_EQ(reportLocation(bed.dialogs.shown.first().text),
              "Orlimbe2021/08/31.Form1.Combo1_Click at line 1");
    EXPECT_EQ(form.Combo1()->currentIndex(), 1);
}

TEST(PrinterChoicesTest, QuestionMarkExplainsThePauseAndChangesNothing) {
    Form1TestBed bed;
    bed.printers.names = ThreePrinters;
    Form1& form = bed.form();
    form.Form_Load();
    // The settings file's bytes are taken before the click, to prove afterwards that "?" wrote
    // nothing.
    QFile ini(bed.settings->location());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray before = ini.readAll();
    ini.close();

    form.pushButton(8)->click();

    ASSERT_EQ(bed.dialogs.shown.size(), 1);
    const auto& shown = bed.dialogs.shown.first();
    EXPECT_EQ(shown.text, "Please use this pause feature if blank pages are being printed or if "
                          "files are being skipped.\r\n\r\nBy pausing, you will give time for the "
                          "print jobs to queue properly with the physical printer.");
    EXPECT_EQ(shown.caption, form.applicationTitle());
    EXPECT_EQ(shown.icon, UserDialogs::Icon::None);
    EXPECT_EQ(shown.buttons, UserDialogs::Buttons::Ok);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
    // With no default printer set on the fake and nothing stored, Combo1 stays unselected, and the
    // pause keeps its five-second entry.
    EXPECT_EQ(form.Combo1()->currentIndex(), -1);
    EXPECT_EQ(form.Combo2()->currentIndex(), 5);
}

} // namespace
