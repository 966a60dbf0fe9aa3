#include "app/SystemServices.h"

#include "app/DesktopLauncher.h"
#include "app/TimerRandomSource.h"
#include "platform/AutomationServer.h"
#include "platform/FileSystem.h"
#include "platform/KeyValueStore.h"
#include "platform/PlatformServices.h"
#include "platform/ShellNotice.h"
#include "printing/SystemLocalClock.h"
#include "qtservices/EventLoopWaiter.h"
#include "qtservices/QtPrinterSource.h"
#include "qtservices/QtUserDialogs.h"
#include "qtservices/SettingsStore.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

SystemServices::SystemServices()
    : m_settings(std::make_unique<SettingsStore>()), m_dialogs(std::make_unique<QtUserDialogs>()),
      m_launcher(std::make_unique<DesktopLauncher>()),
      m_random(std::make_unique<TimerRandomSource>()), m_shellNotice(platform::createShellNotice()),
      m_waiter(std::make_unique<EventLoopWaiter>()), m_clock(std::make_unique<SystemLocalClock>()),
      m_printers(std::make_unique<QtPrinterSource>()),
      m_automation(
          platform::createAutomationServer(QCoreApplication::applicationDirPath().toStdString())),
      m_pdfPrinterStore(platform::createKeyValueStore()),
      m_fileSystem(platform::createFileSystem()) {}

SystemServices::~SystemServices() = default;

Form1Services SystemServices::services() const {
    Form1Services services;
    services.settings = m_settings.get();
    services.dialogs = m_dialogs.get();
    services.launcher = m_launcher.get();
    services.random = m_random.get();
    services.shellNotice = m_shellNotice.get();
    services.waiter = m_waiter.get();
    services.clock = m_clock.get();
    services.printers = m_printers.get();
    services.automation = m_automation.get();
    services.pdfPrinterStore = m_pdfPrinterStore.get();
    services.fileSystem = m_fileSystem.get();
    services.programFolder = QCoreApplication::applicationDirPath();
    // Every setting is already on disk; nothing is left to save, so nothing is waited for.
    services.exitProgram = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
    return services;
}
