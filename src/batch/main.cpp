// tandorel-batch: prints project files unattended, for scheduled runs.
#include "batch/BatchCommand.h"
#include "platform/AutomationServer.h"
#include "platform/FileSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/ShellNotice.h"
#include "printing/SystemLocalClock.h"
#include "qtservices/DesktopFolder.h"
#include "qtservices/EventLoopWaiter.h"
#include "qtservices/QtPrinterSource.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    const auto automation =
        platform::createAutomationServer(QCoreApplication::applicationDirPath().toStdString());
    const auto store = platform::createKeyValueStore();
    const auto files = platform::createFileSystem();
    const auto shell = platform::createShellNotice();
    EventLoopWaiter waiter;
    SystemLocalClock clock;
    QtPrinterSource printers;
    return BatchCommand::Run(
        arguments, BatchCommand::Parts{*automation, *store, *files, *shell, waiter, clock, printers,
                                       DesktopFolder, [] { QCoreApplication::processEvents(); },
                                       std::cout, std::cerr});
}
