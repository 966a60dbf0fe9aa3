// End to end with the real print system: the server prints a schedule to the CUPS test queue
// (cups-pdf back end, set up by scripts/cups-setup); the job completes and its PDF appears.
#include "platform/AutomationServer.h"
#include "platform/Failure.h"
#include "platform/PlatformServices.h"
#include "platform/posix/CupsPrintQueue.h"
#include "support/Corpus.h"
#include "support/OwnCupsQueue.h"
#include "support/PdfText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <pwd.h>
#include <thread>
#include <unistd.h>

namespace {

const QString queue = QStringLiteral("Tandorel-Test-PDF");

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// cups-pdf writes into the PDF folder of the job's user (not $HOME, which the tests move).
QString cupsPdfFolder() {
    const passwd* user = ::getpwuid(::getuid());
    return user ? QString::fromLocal8Bit(user->pw_dir) + "/PDF" : QString();
}

template <typename Done> bool waitFor(Done done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

} // namespace

TEST(CupsPrint, ScheduleReachesTheTestQueueAndComesOutAsPdf) {
    SKIP_WITHOUT_CORPUS();
    if (!run(QStringLiteral("lpstat"), {QStringLiteral("-p"), queue}).contains(queue))
        GTEST_SKIP() << "no CUPS test queue: scripts/cups-setup adds it";
    QTemporaryDir folder;
    const QString stem = QStringLiteral("tandorel-cups-%1-%2")
                             .arg(::getpid())
                             .arg(std::chrono::steady_clock::now().time_since_epoch().count());
    const QString file = folder.path() + "/" + stem + ".xml";
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString(corpus::path("task-flags-project2013-mspdi.xml")), file));

    auto server = platform::createAutomationServer(TANDOREL_BIN_DIR);
    auto instance = server->createObject("MSProject.Application");
    auto application = instance->getProperty("Application").toObject();
    application->call("FileOpen", {}, {{"name", file.toStdString()}, {"ReadOnly", true}});
    application->call("FilePrintSetup", {queue.toStdString()});
    std::vector<Variant> args(10, Variant::omitted());
    args.emplace_back(false);
    application->call("FilePrint", args);
    instance->call("quit", {std::int16_t(0)});

    // The job leaves the queue completed...
    EXPECT_TRUE(waitFor(
        [] {
            return run("lpstat", {"-o", queue}).trimmed().isEmpty();
        },
        std::chrono::seconds(60)));
    // ...and cups-pdf has written it, named after the document.
    const QString key = stem.mid(QStringLiteral("tandorel-cups-").size()).replace('-', '_');
    QString pdf;
    ASSERT_TRUE(waitFor(
        [&] {
            for (const QString& name : QDir(cupsPdfFolder()).entryList({"*.pdf"}, QDir::Files))
                if (QString(name).replace('-', '_').contains(key))
                    pdf = cupsPdfFolder() + "/" + name;
            return !pdf.isEmpty();
        },
        std::chrono::seconds(60)))
        << "no PDF for " << stem.toStdString() << " in " << cupsPdfFolder().toStdString();
    // The queue's filters turn the text into drawn glyphs, so only the pages are counted here;
    // the PDF printer's own files are checked for their text elsewhere.
    EXPECT_GE(pdfText(pdf).count('\f'), 1);
    QFile::remove(pdf);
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
