#pragma once

#include "platform/FileSystem.h"
#include "platform/Platform.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ErrorReport;
class ErrorReportSink;

// The module AddFolder without its dialog (PickFolder, in ListAdding.h): the recursive folder
// scan and the file listing, window-free, on the FileSystem interface. Paths are UTF-8 with the
// platform's separator. Where the program's window must get a turn the scan calls `yield`.
//
// One AddFolder object is one scan: it remembers the folders it has entered, so that a folder that
// a symbolic link makes loop back into the tree is not entered a second time.
//
// addFilesOfTree reads each folder once: the matching files of a folder are taken from the same
// reading that found its subfolders, and each is checked to exist (IsExistingFile) when it is
// added. (Reading every folder twice, once for its subfolders and once for its files, and making
// the open test twice cost about as much again as the whole scan.)
class AddFolder {
public:
    using Yield = std::function<void()>;
    using Add = std::function<void(const std::string& path)>;

    // A folder path with its closing separator must be shorter than this to be looked into; a
    // subfolder name this long or longer is passed over.
    static constexpr std::size_t PathLimit = 260;
    // Attribute values of a folder that is not looked into (hidden + system + directory, with
    // or without reparse point) and of a file that is not added (hidden + archive).
    static constexpr std::uint32_t HiddenSystemFolder = 22;
    static constexpr std::uint32_t HiddenSystemLinkedFolder = 1046;
    static constexpr std::uint32_t HiddenArchiveFile = 34;

    // Given the path of each folder and file that the scan passes over because its name is not
    // valid UTF-8 (no text the program can hold), and whether it is a folder.
    using PassedOver = std::function<void(const std::string& path, bool folder)>;

    AddFolder(FileSystem& fileSystem, ErrorReportSink& errors, Yield yield,
              char separator = platform::pathSeparator());

    // Where the scan tells what it passes over for its name; nowhere at first (the window's
    // scan passes over such names silently).
    void setPassedOver(PassedOver passedOver) { m_passedOver = std::move(passedOver); }

    // "MorvathTitle2021/08/31.AddFolder.GetSubDirectories2016"
    static std::string location();

    // Appends every subfolder, at every depth, of the folders in the list (each ending with the
    // separator): level by level, grouped by parent, in the order the file system lists them. A
    // folder that can't be listed for lack of rights or because it is gone drops out of the
    // list; a folder entered before in this scan drops out too.
    void GetSubDirectories2016(std::vector<std::string>& folders, bool recurse);

    // The names of the files directly in `folder` that match the pattern and pass
    // IsExistingFile, in the order the file system lists them.
    std::vector<std::string> ListFiles(const std::string& folder, const std::string& pattern);

    // True when the path names an existing file (not a folder, a named pipe or a device) that
    // can be opened for query.
    // A path that is not valid UTF-8 can't be (it is no text the program can hold).
    bool IsExistingFile(const std::string& path);

    // The files of a folder scan and of a dropped folder: for each folder of the list (each ending
    // with the separator), every file that matches the pattern, whose name does not begin with
    // "~", whose attributes are not exactly hidden plus archive and that IsExistingFile (where
    // the listing already saw a file that opens, its folder is looked at once instead, and only
    // the name is checked), passed to `add` after NormalizePath. Each folder is one guarded step
    // `line` of `report`, and the window gets a turn before each folder (so that a large tree's
    // listing does not hold the window up).
    void addFilesOfFolders(const std::vector<std::string>& folders, const std::string& pattern,
                           const Add& add, ErrorReport& report, int line);

    // The whole scan of one folder tree: GetSubDirectories2016 on the folder, then
    // addFilesOfFolders. The folder may end with the separator or not.
    void addFilesOfTree(const std::string& folder, const std::string& pattern, const Add& add,
                        ErrorReport& report, int line);

    // The folder as the first entry of a folder list: followed by one separator, unless it
    // already ends with one (a root).
    std::string folderEntry(const std::string& folder) const;

private:
    bool isFolder(std::optional<std::uint32_t> attributes) const;
    bool mayLookInto(const std::string& folder, std::optional<std::uint32_t> attributes);
    bool enteredBefore(const std::string& folder);
    std::vector<FileSystem::Entry> listEntries(const std::string& folder,
                                               const std::string& pattern);

    FileSystem& m_fileSystem;
    ErrorReportSink& m_errors;
    Yield m_yield;
    PassedOver m_passedOver;
    char m_separator;
    std::unordered_set<std::string> m_entered;
    // While addFilesOfTree runs: its pattern, and the matching files of each folder listed.
    std::optional<std::string> m_pattern;
    std::unordered_map<std::string, std::vector<FileSystem::Entry>> m_files;
};

// True when a folder name holds a character the scan refuses. Where the system has an ANSI code
// page (Windows) the name is judged as that code page writes it (below); elsewhere by its
// characters: a control character (below 32, or 127 to 159), "?", or bytes that are not valid
// UTF-8 (what a code-page conversion would turn into "?").
bool HasBadNameChars(const std::string& name);
// A name in the ANSI code page: a character the code page lacks (written as "?"), or a byte
// below 32, from 127 to 159, or "?".
bool HasBadNameChars(const platform::AnsiText& name);

// The length of a text in characters as Windows counts them (UTF-16 units).
std::size_t windowsLength(const std::string& text);

// Folder, one separator, name; a folder that already ends with the separator (a root) gets none.
std::string joinPath(const std::string& folder, const std::string& name, char separator);
