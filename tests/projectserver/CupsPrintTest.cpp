// End to end with the real print system: the server prints a schedule to the CUPS test queue
// (cups-pdf back end, set up by scripts/cups-setup); the job completes and its PDF appears in the
// folder the queue's configuration names, and is removed after.
#include "platform/AutomationServer.h"
#include "platform/PlatformServices.h"
#include "support/Corpus.h"
#include "support/PdfText.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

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

// The folder the queue's cups-pdf instance writes the job user's PDFs to, as its configuration
// says: a queue on "cups-pdf:/NAME" reads cups-pdf-NAME.conf, one on "cups-pdf:/" cups-pdf.conf.
// Empty when the queue is not a cups-pdf one.
QString cupsPdfFolder(const QString& queue) {
    const QString device = run(QStringLiteral("lpstat"), {QStringLiteral("-v"), queue});
    const QRegularExpressionMatch uri =
        QRegularExpression(QStringLiteral(": cups-pdf:/(\\S*)")).match(device);
    if (!uri.hasMatch())
        return {};
    const QString name = uri.captured(1);
    QFile config(name.isEmpty() ? QStringLiteral("/etc/cups/cups-pdf.conf")
                                : "/etc/cups/cups-pdf-" + name + ".conf");
    QString folder = QStringLiteral("/var/spool/cups-pdf/${USER}"); // cups-pdf's default
    if (config.open(QIODevice::ReadOnly))
        for (const QString& line : QString::fromLocal8Bit(config.readAll()).split('\n')) {
            const QRegularExpressionMatch out =
                QRegularExpression(QStringLiteral("^Out\\s+(\\S.*?)\\s*$")).match(line);
            if (out.hasMatch())
                folder = out.captured(1);
        }
    // The job's user is this process's (not $HOME, which tests move).
    const passwd* user = ::getpwuid(::getuid());
    if (!user)
        return {};
    return folder.replace(QStringLiteral("${HOME}"), QString::fromLocal8Bit(user->pw_dir))
        .replace(QStringLiteral("${USER}"), QString::fromLocal8Bit(user->pw_name));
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
