// End to end with the real print system: the server prints a schedule to the CUPS test queue
// (cups-pdf back end, set up by scripts/cups-setup); the job completes and its PDF appears in the
// folder the queue's configuration names, and is removed after.
#include "platform/AutomationServer.h"
#include "platform/Failure.h"
#include "platform/PlatformServices.h"
#include "platform/posix/CupsPrintQueue.h"
#include "support/Corpus.h"
#include "support/CupsPdfFolder.h"
#include "support/OwnCupsQueue.h"
#include "support/PdfText.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <pwd.h>
#include <unistd.h>

namespace {

// The queue scripts/cups-setup makes; TANDOREL_TEST_QUEUE names another one set up the same way.
QString testQueue() {
    const QString named = qEnvironmentVariable("TANDOREL_TEST_QUEUE");
    return named.isEmpty() ? QStringLiteral("Tandorel-Test-PDF") : named;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Waits, in the event loop, for a file in the folder that `found` accepts (given its name) and
// whose PDF is whole; returns its path, or nothing by the deadline.
QString waitForPdf(const QString& folder, const std::function<bool(const QString&)>& found,
                   std::chrono::seconds limit) {
    QDir().mkpath(folder);
    QFileSystemWatcher watcher({folder});
    QEventLoop loop;
    QString path;
    const auto look = [&] {
        for (const QString& name : QDir(folder).entryList({"*.pdf"}, QDir::Files)) {
            if (!found(name))
                continue;
            if (!watcher.files().contains(folder + "/" + name))
                watcher.addPath(folder + "/" + name);
            QFile file(folder + "/" + name);
            if (file.open(QIODevice::ReadOnly) && file.readAll().trimmed().endsWith("%%EOF")) {
                path = file.fileName();
                loop.quit();
            }
        }
    };
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, look);
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, look);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    look();
    if (path.isEmpty())
        loop.exec();
    return path;
}

} // namespace

TEST(CupsPrint, ScheduleReachesTheTestQueueAndComesOutAsPdf) {
    SKIP_WITHOUT_CORPUS();
    const QString queue = testQueue();
    if (!run(QStringLiteral("lpstat"), {QStringLiteral("-p"), queue}).contains(queue))
        GTEST_SKIP() << "no CUPS test queue: scripts/cups-setup adds it";
    const QString output = cupsPdfFolder(queue);
    ASSERT_FALSE(output.isEmpty()) << queue.toStdString() << " is not a cups-pdf queue";
    QTemporaryDir folder;
    const QString stem = QStringLiteral("tandorel-cups-%1-%2")
                             .arg(::getpid())
                             .arg(std::chrono::steady_clock::now().time_since_epoch().count());
    const QString file = folder.path() + "/" + stem + ".xml";
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString(corpus::path("task-flags-project2013-mspdi.xml")), file));
    // cups-pdf names the PDF after the document, with some characters replaced.
    const QString key = stem.mid(QStringLiteral("tandorel-cups-").size()).replace('-', '_');
    const auto ours = [&](const QString& name) {
        return QString(name).replace('-', '_').contains(key);
    };
    // Whatever the outcome, no PDF of this test stays behind in the queue's folder.
    struct RemoveOurs {
        std::function<void()> remove;
        ~RemoveOurs() { remove(); }
    } cleanUp{[&] {
        for (const QString& name : QDir(output).entryList({"*.pdf"}, QDir::Files))
            if (ours(name))
                QFile::remove(output + "/" + name);
    }};

    auto server = platform::createAutomationServer(TANDOREL_BIN_DIR);
    auto instance = server->createObject("MSProject.Application");
    auto application = instance->getProperty("Application").toObject();
    application->call("FileOpen", {}, {{"name", file.toStdString()}, {"ReadOnly", true}});
    application->call("FilePrintSetup", {queue.toStdString()});
    std::vector<Variant> args(10, Variant::omitted());
    args.emplace_back(false);
    application->call("FilePrint", args);
    instance->call("quit", {std::int16_t(0)});

    // The limit only keeps a broken print system from hanging the test.
    const QString pdf = waitForPdf(output, ours, std::chrono::seconds(120));
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF for " << stem.toStdString() << " in "
                                << output.toStdString();
    // The queue's filters turn the text into drawn glyphs, so only the pages are counted here;
    // the PDF printer's own files are checked for their text elsewhere.
    EXPECT_GE(pdfText(pdf).count('\f'), 1);
}

// The queue starts rejecting jobs after the printer was chosen: FilePrint fails with the print
// system's reason, and no job is left anywhere.
TEST(CupsPrint, AQueueThatRejectsTheJobFailsThePrintWithItsReason) {
    if (!OwnCupsQueue::schedulerRunning())
        GTEST_SKIP() << "no CUPS scheduler: scripts/cups-setup starts it";
    OwnCupsQueue own("Refuse");
    ASSERT_TRUE(own.ready());
    auto server = platform::createAutomationServer(TANDOREL_BIN_DIR);
    auto instance = server->createObject("MSProject.Application");
    auto application = instance->getProperty("Application").toObject();
    application->call("FileOpen", {},
                      {{"name", std::string(TANDOREL_SOURCE_DIR "/data/Samples/Office Move.xml")},
                       {"ReadOnly", true}});
    application->call("FilePrintSetup", {own.id()});
    ASSERT_TRUE(own.set("cupsreject"));
    std::vector<Variant> args(10, Variant::omitted());
    args.emplace_back(false);
    try {
        application->call("FilePrint", args);
        ADD_FAILURE() << "FilePrint went through";
    } catch (const Failure& failure) {
        EXPECT_THAT(failure.what(),
                    ::testing::HasSubstr("The printer \"" + own.id() + "\" is not accepting jobs"));
    }
    instance->call("quit", {std::int16_t(0)});
    EXPECT_TRUE(CupsPrintQueue().jobs(own.id()).empty());
}
