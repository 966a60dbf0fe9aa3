#pragma once

#include "app/Form1Services.h"

#include <memory>

class AutomationServer;
class DesktopLauncher;
class KeyValueStore;
class EventLoopWaiter;
class QtPrinterSource;
class ShellNotice;
class SystemLocalClock;
class FileSystem;
class QtUserDialogs;
class SettingsStore;
class TimerRandomSource;

// The real parts the program runs on: the user's settings store, the platform's dialogs, the
// desktop's launcher, the clock-seeded random source, the platform's printers.
class SystemServices {
public:
    SystemServices();
    ~SystemServices();

    Form1Services services() const;

private:
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<QtUserDialogs> m_dialogs;
    std::unique_ptr<DesktopLauncher> m_launcher;
    std::unique_ptr<TimerRandomSource> m_random;
    std::unique_ptr<ShellNotice> m_shellNotice;
    std::unique_ptr<EventLoopWaiter> m_waiter;
    std::unique_ptr<SystemLocalClock> m_clock;
    std::unique_ptr<QtPrinterSource> m_printers;
    std::unique_ptr<AutomationServer> m_automation;
    std::unique_ptr<KeyValueStore> m_pdfPrinterStore;
    std::unique_ptr<FileSystem> m_fileSystem;
};
