/*
 * Owns one real implementation of each outside service and hands out unowned pointers to them in a
 * Form1Services. Every Form1Services taken from it is valid only while this object lives. The
 * platform factories pick the implementations for the running system, and the automation server is
 * given the executable's folder.
 */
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

// Defined here, where the owned types are complete, because the header only forward-declares them.
SystemServices::~SystemServices() = default;

Form1Services SystemServices::services() const {
    // Designated initializers must follow Form1Services' member order, which this list does.
    return Form1Services{
        .settings = m_settings.get(),
        .dialogs = m_dialogs.get(),
        .launcher = m_launcher.get(),
        .random = m_random.get(),
        .programFolder = QCoreApplication::applicationDirPath(),
        // Every setting is already on disk; nothing is left to save, so nothing is waited for.
        .exitProgram =
            [](int code) {
                // _Exit skips atexit handlers, static destructors and stream flushing, so every C
                // output stream is flushed first.
                std::fflush(nullptr);
                std::_Exit(code);
            },
        .fileSystem = m_fileSystem.get(),
        .printers = m_printers.get(),
        .automation = m_automation.get(),
        .pdfPrinterStore = m_pdfPrinterStore.get(),
        .shellNotice = m_shellNotice.get(),
        .waiter = m_waiter.get(),
        .clock = m_clock.get(),
    };
}
