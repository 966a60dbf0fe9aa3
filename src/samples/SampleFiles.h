#pragma once

#include <QString>

#include <functional>
#include <string>

class FileSystem;
class PrintListModel;
class SettingsStore;

// The sample files as the main window uses them: recorded once under "Snapshot" in the settings
// store, added to the print list where they lie. Paths are written with the platform's
// separators.
class SampleFiles {
public:
    using Yield = std::function<void()>;

    // The scrambled value as stored: one character per 8-bit code, so it reads back exactly.
    static QString storedText(const std::string& scrambled);
    static std::string scrambledBytes(const QString& stored);

    // Records the files now in the sample folder. Failures go to the caller.
    static void record(SettingsStore& settings, FileSystem& files, const QString& programFolder,
                       const Yield& yield = {});
    // Appends every recorded file that exists and is not in the list yet; returns how many.
    static int load(const SettingsStore& settings, FileSystem& files, PrintListModel& list,
                    const Yield& yield = {});
    // True when the file is there to load, its links followed: a dangling link is not.
    static bool exists(FileSystem& files, const std::string& path);
    // The sample folder with a trailing separator, as it is opened for the user.
    static QString folderToOpen(const QString& programFolder);
};
