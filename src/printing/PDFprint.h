#pragma once

#include "printing/LocalClock.h"

#include <functional>
#include <set>
#include <string>

class ErrorReportSink;
class FileSystem;
class KeyValueStore;
class ShellNotice;
class Waiter;

// Prepares the PDF printer for one file of a print run: the PDF's full path and the flag that
// saves it without a dialog go into the printer's store, and an older PDF of that name is removed.
class PDFprint {
public:
    // "Software\" followed by the PDF printer's name, under the current user's hive.
    static constexpr const char* KeyPath = "Software\\Veskari PDF Writer";
    // The folder, separator and name are cut to this many characters before ".pdf".
    static constexpr std::size_t PathLimit = 251;

    struct Parts {
        KeyValueStore& store;
        FileSystem& files;
        ShellNotice& shell;
        Waiter& waiter;
        LocalClock& clock;
        ErrorReportSink& reports;
        // Gives the message loop one turn.
        std::function<void()> yield;
        // The user's desktop folder with a separator at its end; fails when it can't be found.
        std::function<std::string()> desktopFolder;
        char separator;
    };

    explicit PDFprint(Parts parts);

    // The folder for the PDF files, as the PDF output folder window left it; empty at first.
    std::string& PdfOutputFolder() { return m_outputFolder; }

    // A new print run begins: no PDF name has been produced in it yet.
    void BeginRun();

    // Prepares the PDF printer for the file with this base name, the `index`th of the run. Reports
    // its own failures and goes on; never fails.
    void CreatePDF_File(const std::string& baseName, int index);

    // The name with "<>/\*:?|" turned into spaces, "'", '"', "#", CR and LF removed, and spaces
    // trimmed at both ends.
    static std::string CleanBaseName(const std::string& baseName);
    // "PrintOut", the date and time as yyyymmddhhnnss, the index.
    static std::string FallbackBaseName(const LocalTime& now, int index);
    // folder, separator, name cut to PathLimit characters, the copy mark " (n)" when n > 1,
    // ".pdf"; doubled separators collapsed.
    static std::string OutputPath(const std::string& folder, const std::string& name,
                                  char separator, int copy = 1);

    // The ordinary deletion, else the forced one; every failure is ignored.
    void DeleteFileIfPresent(const std::string& path);
    // Deletes also a read-only file; fails when it can't.
    void ForceDeleteFile(const std::string& path);

private:
    // The path for this name that no earlier file of the run has been given.
    std::string uniqueOutputPath(const std::string& name);

    Parts m_parts;
    std::string m_outputFolder;
    // Paths produced in this run, in a form that ignores letter case.
    std::set<std::string> m_produced;
};
