#pragma once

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
    SettingsStore* settings = nullptr;
    UserDialogs* dialogs = nullptr;
    Launcher* launcher = nullptr;
    RandomSource* random = nullptr;
    // The folder that holds the executable, without a trailing separator.
    QString programFolder;
    // Ends the program at once, wherever it stands.
    std::function<void(int)> exitProgram;

    // --- Adding files and folders ---
    FileSystem* fileSystem = nullptr;

    // --- Printers ---
    PrinterSource* printers = nullptr;

    // --- Print run, automation, PDF printer ---
    AutomationServer* automation = nullptr;
    KeyValueStore* pdfPrinterStore = nullptr;
    ShellNotice* shellNotice = nullptr;
    Waiter* waiter = nullptr;
    LocalClock* clock = nullptr;

    // --- Sample files ---
};
