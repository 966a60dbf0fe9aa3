#include "app/SystemServices.h"

#include "app/DesktopLauncher.h"
#include "app/QtUserDialogs.h"
#include "app/SettingsStore.h"
#include "app/TimerRandomSource.h"
#include "platform/FileSystem.h"
#include "platform/PlatformServices.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

SystemServices::SystemServices()
    : m_settings(std::make_unique<SettingsStore>()), m_dialogs(std::make_unique<QtUserDialogs>()),
      m_launcher(std::make_unique<DesktopLauncher>()),
      m_random(std::make_unique<TimerRandomSource>()),
      m_fileSystem(platform::createFileSystem()) {}

SystemServices::~SystemServices() = default;

Form1Services SystemServices::services() const {
    Form1Services services;
    services.settings = m_settings.get();
    services.dialogs = m_dialogs.get();
    services.launcher = m_launcher.get();
    services.random = m_random.get();
    services.fileSystem = m_fileSystem.get();
    services.programFolder = QCoreApplication::applicationDirPath();
    // Every setting is already on disk; nothing is left to save, so nothing is waited for.
    services.exitProgram = [](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    };
    return services;
}
