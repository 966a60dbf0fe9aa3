// The whole job with real parts: the real main window on the user's printers, our automation
// server processes, the PDF printer's store and the file system; only the dialogs are answered by
// the test and the pauses are not waited out.
#include "app/Form1.h"
#include "app/ProgressBar.h"
#include "batch/BatchCommand.h"
#include "common/SteadyMonotonicClock.h"
#include "pdffolder/Form2.h"
#include "platform/AutomationServer.h"
#include "platform/FileSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/PrintQueue.h"
#include "platform/ShellNotice.h"
#include "printing/SystemLocalClock.h"
#include "printlist/PrintListModel.h"
#include "qtservices/QtPrinterSource.h"
#include "qtservices/SettingsStore.h"
#include "readers/ScheduleReader.h"
#include "support/CallLog.h"
#include "support/Form1TestBed.h"
#include "support/PdfText.h"
#include "support/RecordingWaiter.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Comes from the build-time macro TANDOREL_BIN_DIR; both the sample files and the automation
// servers are looked up under it.
const QString ProgramFolder = QStringLiteral(TANDOREL_BIN_DIR);

// Absolute paths of the plain files in the Samples folder; the list is empty if that folder is
// missing.
QStringList sampleFiles() {
    QStringList files;
    for (const QFileInfo& file : QDir(ProgramFolder + "/Samples").entryInfoList(QDir::Files))
        files << file.absoluteFilePath();
    return files;
}

// Every task name of the schedule is in the PDF's text; a name too long for its column is cut
// with an ellipsis, as Project cuts it.
void expectTaskNames(const QString& projectFile, const QString& pdf) {
    // simplified() collapses runs of whitespace on both sides, so a line break in the PDF's text
    // doesn't split a name apart.
    const Schedule schedule = ScheduleReader::read(projectFile.toStdString());
    const QString text = pdfText(pdf).simplified();
    ASSERT_FALSE(text.isEmpty()) << pdf.toStdString();
    int checked = 0;
    for (const ScheduleTask& task : schedule.tasks) {
        // Blank rows and tasks without a name have nothing to find in the PDF.
        if (task.blank || task.name.empty())
            continue;
        const QString name = QString::fromStdString(task.name).simplified();
        // The first 20 characters are accepted as the cut name, since the visible part of a name
        // too long for its column is at least that long.
        EXPECT_TRUE(text.contains(name) || text.contains(name.left(20)))
            << task.name << " is not in " << pdf.toStdString();
        ++checked;
    }
    // At least one name must have been checked, so a schedule read as empty can't pass unnoticed.
    EXPECT_GT(checked, 0);
}

// The platform's real parts, built by its factories from the program folder; only the waiter
// records into the log instead of pausing.
class RealParts {
public:
    RealParts()
        : automation(platform::createAutomationServer(ProgramFolder.toStdString())),
          store(platform::createKeyValueStore()), files(platform::createFileSystem()),
          shell(platform::createShellNotice()), printQueue(platform::createPrintQueue()) {}

    std::unique_ptr<AutomationServer> automation;
    std::unique_ptr<KeyValueStore> store;
    std::unique_ptr<FileSystem> files;
    std::unique_ptr<ShellNotice> shell;
    std::unique_ptr<PrintQueue> printQueue;
    QtPrinterSource printers;
    SteadyMonotonicClock monotonicClock;
    SystemLocalClock clock;
    CallLog log;
    // Declared after log, and members are built in declaration order, so the log exists when the
    // waiter takes it.
    RecordingWaiter waiter{log};
};

TEST(EndToEndTest, StartPrintingTurnsEverySampleIntoItsPdf) {
    const QStringList samples = sampleFiles();
    // At least three samples, so the run covers several files and not just one.
    ASSERT_GE(samples.size(), 3);
    QTemporaryDir folder;
    // A space in the folder name makes the whole path pass through every part with a space in it.
    const QString pdfFolder = folder.filePath("PDF output");
    ASSERT_TRUE(QDir().mkpath(pdfFolder));

    RealParts real;
    ScriptedDialogs dialogs;
    RecordingLauncher launcher;
    FixedRandom random;
    SettingsStore settings(folder.filePath("settings.ini"));
    const Form1Services services{
        .settings = &settings,
        .dialogs = &dialogs,
        .launcher = &launcher,
        .random = &random,
        .programFolder = ProgramFolder,
        .exitProgram = [](int) { FAIL() << "the program ended"; },
        .fileSystem = real.files.get(),
        .printers = &real.printers,
        .automation = real.automation.get(),
        .pdfPrinterStore = real.store.get(),
        .shellNotice = real.shell.get(),
        .waiter = &real.waiter,
        .clock = &real.clock,
    };

    Form1 form(services);
    ASSERT_TRUE(form.Form_Load());
    // gtest streams the message only when the check fails, so first() is reached only when some
    // dialog was shown.
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.shown.first().text.toStdString();

    form.pushButton(7)->click(); // Load Sample/Example Files; the folder is not opened
    ASSERT_EQ(form.ListItems()->Count(), samples.size());
    // For a combo box that isn't editable, setCurrentText selects only an item that exists, so the
    // check that follows confirms the printer is really on the list.
    form.Combo1()->setCurrentText("Veskari PDF Writer");
    ASSERT_EQ(form.Combo1()->currentText(), "Veskari PDF Writer");

    // A zero-delay timer runs when events are next processed, that is inside the modal options
    // window that Start Printing opens; it types the PDF folder and closes the window, and it does
    // nothing if no such window is up at that moment.
    QTimer::singleShot(0, [&] {
        if (auto* window = qobject_cast<Form2*>(QApplication::activeModalWidget())) {
            window->txtBackupPath()->setText(pdfFolder);
            window->close();
        }
    });
    // Cleared so that only the dialogs shown during printing are compared.
    dialogs.shown.clear();
    form.pushButton(2)->click(); // Start Printing

    // The run must end with the single message "Done." and no errors.
    ASSERT_EQ(dialogs.messages(), QStringList{"Done."});
    // The progress bar has gone back to its idle text.
    EXPECT_EQ(form.ProgressBar1()->text(), "Progress Bar");
    // The list is numbered from 1, so the loop runs through Count() inclusive.
    for (int i = 1; i <= form.ListItems()->Count(); ++i) {
        const QString projectFile = form.ListItems()->Text(i);
        // completeBaseName drops only the last suffix, so a name such as a.v2.mpp gives a.v2.pdf.
        const QString pdf = pdfFolder + "/" + QFileInfo(projectFile).completeBaseName() + ".pdf";
        ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
        expectTaskNames(projectFile, pdf);
    }
    // Exactly one PDF per sample, and nothing else in the folder.
    EXPECT_EQ(QDir(pdfFolder).entryList(QDir::Files).size(), samples.size());
}

TEST(EndToEndTest, TheBatchCommandDoesTheSameUnattended) {
    QTemporaryDir folder;
    RealParts real;
    // A pause of 0 lets the run proceed without waiting between files.
    std::vector<std::string> arguments = {"--printer",    "Veskari PDF Writer",
                                          "--pause",      "0",
                                          "--pdf-folder", folder.path().toStdString()};
    for (const QString& sample : sampleFiles())
        arguments.push_back(sample.toStdString());
    std::ostringstream out, err;
    // The parts are passed by position in Parts' own order; the last callback runs queued Qt
    // events, and the two streams collect what the command reports.
    const int status = BatchCommand::run(
        arguments, BatchCommand::Parts{*real.automation,
                                       *real.store,
                                       *real.files,
                                       *real.shell,
                                       real.waiter,
                                       real.clock,
                                       real.printers,
                                       *real.printQueue,
                                       real.monotonicClock,
                                       [] { return QDir::homePath().toStdString(); },
                                       [] { return std::string(); },
                                       [] { return QDir::homePath().toStdString(); },
                                       [] { QCoreApplication::processEvents(); },
                                       {},
                                       out,
                                       err});
    // Status 0 means success; on a failure the error stream's text is shown.
    EXPECT_EQ(status, 0) << err.str();
    for (const QString& sample : sampleFiles()) {
        const QString pdf = folder.filePath(QFileInfo(sample).completeBaseName() + ".pdf");
        ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
        expectTaskNames(sample, pdf);
    }
}

} // namespace
