// tandorel-batch: prints project files unattended, for scheduled runs.
#include "batch/BatchCommand.h"
#include "batch/InterruptNotice.h"
#include "common/SteadyMonotonicClock.h"
#include "platform/AutomationServer.h"
#include "platform/FileSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/PrintQueue.h"
#include "platform/ShellNotice.h"
#include "printing/SystemLocalClock.h"
#include "qtservices/DesktopFolder.h"
#include "qtservices/EventLoopWaiter.h"
#include "qtservices/QtPrinterSource.h"
#include "qtservices/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>

#include <iostream>

namespace {

// The PDF output folder window's setting: the folder box's text as it last stood.
constexpr const char* StoredPdfFolderKey = "Backup Path";

} // namespace

int main(int argc, char* argv[]) {
    // The application object comes first, since applicationDirPath and processEvents below need
    // it.
    QCoreApplication application(argc, argv);
    std::vector<std::string> arguments;
    // argv[0], the program's own name, is left out.
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    InterruptNotice interrupt;
    const auto automation =
        platform::createAutomationServer(QCoreApplication::applicationDirPath().toStdString());
    const auto store = platform::createKeyValueStore();
    const auto files = platform::createFileSystem();
    const auto shell = platform::createShellNotice();
    EventLoopWaiter waiter;
    SystemLocalClock clock;
    QtPrinterSource printers;
    const auto printQueue = platform::createPrintQueue();
    SteadyMonotonicClock monotonicClock;
    // The services stay alive on main's stack for the whole of run, whose result becomes the exit
    // status; the last callbacks let run turn Qt's event queue and set the interrupt notice's
    // text.
    return BatchCommand::run(
        arguments,
        BatchCommand::Parts{*automation, *store, *files, *shell, waiter, clock, printers,
                            *printQueue, monotonicClock, DesktopFolder,
                            [] {
                                // The PDF folder setting is read afresh on each call, with an
                                // empty default.
                                return SettingsStore()
                                    .read(QString::fromLatin1(StoredPdfFolderKey), QString())
                                    .toStdString();
                            },
                            [] { return QDir::homePath().toStdString(); },
                            [] { QCoreApplication::processEvents(); },
                            [&interrupt](const std::string& text) { interrupt.setText(text); },
                            std::cout, std::cerr});
}
