#pragma once

#include "platform/Platform.h"
#include "printing/LocalClock.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class ErrorReportSink;
class FileSystem;
class KeyValueStore;
class ShellNotice;
class Waiter;

// Prepares the PDF printer for one file of a print run: the PDF's full path and the flag that
// saves it without a dialog go into the printer's store. An older PDF of that name is kept until
// the new one is there: the built-in PDF printer replaces it only with a complete file; for a PDF
// printer that is a program of its own (Windows) it is moved aside, put back when the print
// fails and removed once the new file is there. A name that a new file may not take (a link, a
// folder, another user's file, ...) fails the preparation before anything there is touched.
class PDFprint {
public:
    // "Software\" followed by the PDF printer's name, under the current user's hive.
    static constexpr const char* KeyPath = "Software\\Veskari PDF Writer";
    // Windows: the folder, separator and name are cut to this many characters before ".pdf".
    static constexpr std::size_t PathLimit = 251;
    // Elsewhere only the file name is cut, to the file systems' limit of a name in bytes.
    static constexpr std::size_t NameLimit = 255;
    // What stands for a character of the name that the PDF printer's code page lacks.
    static constexpr char Unwritable = '_';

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
        // How long paths are cut (see outputPath).
        platform::System system = platform::buildSystem();
        // The text as the PDF printer's store writes it in its code page, where it has one.
        std::function<std::optional<platform::AnsiText>(const std::string&)> codePage =
            platform::toAnsiCodePage;
    };

    explicit PDFprint(Parts parts);

    // The folder for the PDF files, as the PDF output folder window left it; empty at first.
    std::string& PdfOutputFolder() { return m_outputFolder; }

    // A new print run of these files begins: no PDF name has been produced in it yet, and none
    // may name one of the files.
    void beginRun(const std::vector<std::string>& inputs = {});
    // The file prepared last was printed, or not: an older PDF moved aside for it is put back
    // when it was not, and removed when the new PDF is there.
    void finishFile(bool printed);
    // The run is over: an older PDF still kept aside is removed when its new PDF has come
    // meanwhile, and put back when not.
    void endRun();

    // Prepares the PDF printer for the file with this base name, the `index`th of the run. Reports
    // its own failures and goes on; never fails. True when the printer's store holds this file's
    // path; false when it could not be written there (the store then names another file, so
    // nothing may be printed to the PDF printer), or when what stands at that path may not be
    // replaced; then nothing was deleted or moved.
    bool CreatePDF_File(const std::string& baseName, int index);

    // The name with "<>/\*:?|" turned into spaces, "'", '"', "#", CR and LF removed, and spaces
    // trimmed at both ends.
    static std::string cleanBaseName(const std::string& baseName);
    // "PrintOut", the date and time as yyyymmddhhnnss, the index.
    static std::string fallbackBaseName(const LocalTime& now, int index);
    // folder, separator, name, the copy mark " (n)" when n > 1, ".pdf"; doubled separators
    // collapsed. On Windows folder, separator and name are cut to PathLimit characters as a
    // whole (so a long folder is cut too); elsewhere only the name is cut, so that the name with
    // its copy mark and ".pdf" keeps to NameLimit bytes, and the folder stays whole.
    static std::string outputPath(const std::string& folder, const std::string& name,
                                  char separator, int copy = 1,
                                  platform::System system = platform::System::Windows);
    // Every character of the name that the code page lacks as Unwritable.
    static std::string writableName(
        const std::string& name,
        const std::function<std::optional<platform::AnsiText>(const std::string&)>& codePage);

    // The ordinary deletion, else the forced one; every failure is ignored.
    void DeleteFileIfPresent(const std::string& path);
    // Deletes also a read-only file; fails when it can't.
    void ForceDeleteFile(const std::string& path);

private:
    // An older PDF that waits aside for its new PDF.
    struct Aside {
        std::string path;
        std::string aside;
    };

    // The older PDF at the path, where its new PDF can't replace it whole: fails with Failure
    // when a new file may not stand there.
    void keepOlderPdf(const std::string& path);
    // A free name beside the path for its older PDF.
    std::string asideName(const std::string& path);
    // Removes the older PDF when its new one is there, else puts it back.
    void settle(const Aside& aside);
    // The path as the file system compares names: letter case aside on Windows only.
    std::string compared(const std::string& path) const;
    // The path for this name that no earlier file of the run has been given.
    std::string uniqueOutputPath(const std::string& name);
    // True when the path names one of the run's files.
    bool isInput(const std::string& path);

    Parts m_parts;
    std::string m_outputFolder;
    // Paths produced in this run, as the file system compares them.
    std::set<std::string> m_produced;
    // The older PDF of the file prepared last, and those whose new PDF had not come yet.
    std::optional<Aside> m_aside;
    std::vector<Aside> m_waiting;
    // The run's files: their identities, and their paths in a form that ignores letter case.
    std::set<std::string> m_inputIdentities;
    std::set<std::string> m_inputPaths;
};
