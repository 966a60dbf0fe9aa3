#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

class FileSystem;

// The print list of a run, built from the command's paths as the main window builds its list: a
// file as given, a folder scanned with all its subfolders as "Add All Project Files In Folder"
// scans it. A path that gives no file is told on standard error, with what it holds instead, and
// so is every folder and file that the scan passes over because its name is not valid UTF-8.
class BatchList {
public:
    struct Entry {
        std::string shown; // as given, or the given folder followed by the file's place in it
        std::string path;  // absolute, for Project to open
    };

    BatchList(FileSystem& files, std::function<void()> yield, std::ostream& err, bool verbose);

    // Adds the files of one path, looking for these extensions ("*" for every file) in a
    // folder. False, with the reason on standard error, when the path gave no file or its scan
    // reported a failure.
    bool Add(const std::string& path, const std::vector<std::string>& extensions);

    const std::vector<Entry>& entries() const { return m_entries; }

    // The path as one line shows it: a byte that is no valid UTF-8 character, or a control
    // character, as "\xHH", and "\" doubled.
    static std::string escaped(const std::string& path);

    // "no .mpp files under Samples (found 3 .xml, 1 .mpx: try --ext xml,mpx)"
    static std::string noMatchText(const std::string& folder,
                                   const std::vector<std::string>& extensions,
                                   const std::vector<std::pair<std::string, int>>& found);

private:
    void addEntry(const std::string& shown);

    FileSystem& m_files;
    std::function<void()> m_yield;
    std::ostream& m_err;
    bool m_verbose;
    std::vector<Entry> m_entries;
};
