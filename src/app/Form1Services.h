#pragma once

#include "common/NotNull.h"

#include <QString>

#include <functional>

class AutomationServer;
class FileSystem;
class KeyValueStore;
class Launcher;
class LocalClock;
class PrinterSource;
class ShellNotice;
class Waiter;
class RandomSource;
class SettingsStore;
class UserDialogs;

// Everything the main window reaches outside the process. The program hands it the real parts;
// a test hands it fakes where it must and real parts where it can.
struct Form1Services {
    NotNull<SettingsStore> settings;
    NotNull<UserDialogs> dialogs;
    NotNull<Launcher> launcher;
    NotNull<RandomSource> random;
    // The folder that holds the executable, without a trailing separator.
    QString programFolder;
    // Ends the program at once, wherever it stands.
    std::function<void(int)> exitProgram;
    // Adding files and folders.
    NotNull<FileSystem> fileSystem;
    NotNull<PrinterSource> printers;
    // The print run: automation, the PDF printer's store, the shell, the wait and the clock.
    NotNull<AutomationServer> automation;
    NotNull<KeyValueStore> pdfPrinterStore;
    NotNull<ShellNotice> shellNotice;
    NotNull<Waiter> waiter;
    NotNull<LocalClock> clock;
};
