#pragma once

#include "app/Form1Services.h"

#include <memory>

class DesktopLauncher;
class FileSystem;
class QtUserDialogs;
class SettingsStore;
class TimerRandomSource;

// The real parts the program runs on: the user's settings store, the platform's dialogs, the
// desktop's launcher, the clock-seeded random source.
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
    std::unique_ptr<FileSystem> m_fileSystem;
};
