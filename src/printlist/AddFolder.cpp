/*
 * Scans folder trees through the FileSystem interface. GetSubDirectories2016 walks the tree level
 * by level and drops folders that are denied, gone or entered before. While addFilesOfTree has set
 * a pattern, the walk also keeps each folder's matching files from the same listing in m_files.
 * addFilesOfFolders then uses those cached files or lists the folder anew, filters them, and
 * passes each kept path to the caller's add. m_entered is never cleared, so one object serves one
 * scan.
 */
#include "printlist/AddFolder.h"

#include "common/ErrorReport.h"
#include "platform/Platform.h"
#include "platform/Utf8.h"
#include "printlist/PathRoutines.h"

#include <algorithm>

bool HasBadNameChars(const std::string& name) {
    // When the name converts to the ANSI code page, only that form is judged; otherwise the UTF-8
    // characters are judged, and a byte sequence that does not decode counts as bad.
    if (const auto ansi = platform::toAnsiCodePage(name))
        return HasBadNameChars(*ansi);
    for (std::size_t i = 0; i < name.size();) {
        const utf8::Character c = utf8::decodeAt(name, i);
        if (!c.valid || c.code < 32 || (c.code >= 127 && c.code <= 159) || c.code == U'?')
            return true;
        i += c.length;
    }
    return false;
}

bool HasBadNameChars(const platform::AnsiText& name) {
    if (name.lossy) // the conversion wrote "?" for a character the code page lacks
        return true;
    for (const char byte : name.bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 32 || (code >= 127 && code <= 159) || code == '?')
            return true;
    }
    return false;
}

std::size_t windowsLength(const std::string& text) {
    return utf8::windowsLength(text);
}

std::string joinPath(const std::string& folder, const std::string& name, char separator) {
    // With "/" as separator, ("/", "a") gives "/a" and ("/data", "a") gives "/data/a".
    if (!folder.empty() && folder.back() == separator)
        return folder + name;
    return folder + separator + name;
}

AddFolder::AddFolder(FileSystem& fileSystem, ErrorReportSink& errors, Yield yield, char separator)
    : m_fileSystem(fileSystem), m_errors(errors), m_yield(std::move(yield)),
      m_separator(separator) {
    // An empty yield becomes a no-op, so the scan can call it without a check.
    if (!m_yield)
        m_yield = [] {};
}

std::string AddFolder::location() {
    return std::string(ErrorReport::FolderScanPrefix) + ".AddFolder.GetSubDirectories2016";
}

std::string AddFolder::folderEntry(const std::string& folder) const {
    // Joined with an empty name: "/data" becomes "/data/", and "/" stays "/".
    return joinPath(folder, std::string(), m_separator);
}

bool AddFolder::isFolder(std::optional<std::uint32_t> attributes) const {
    return attributes && (*attributes & FileSystem::Directory);
}

// A folder that is exactly hidden and system (with or without the reparse-point flag)
// is not looked into, unless it is a root.
bool AddFolder::mayLookInto(const std::string& folder, std::optional<std::uint32_t> attributes) {
    if (!attributes)
        return false;
    // Any other attribute value is looked into, even one that has hidden and system among further
    // flags.
    if (*attributes != HiddenSystemFolder && *attributes != HiddenSystemLinkedFolder)
        return true;
    return m_fileSystem.IsRootFolder(folder);
}

bool AddFolder::enteredBefore(const std::string& folder) {
    const auto identity = m_fileSystem.folderIdentity(folder);
    if (!identity)
        return false;
    // A folder whose identity the file system cannot give is never taken for a repeat. insert
    // reports false for an identity already seen, so a second arrival through a link is caught.
    return !m_entered.insert(*identity).second;
}

void AddFolder::GetSubDirectories2016(std::vector<std::string>& folders, bool recurse) {
    ErrorReport report(m_errors, location());
    std::vector<std::string> newFolders;

    // Removes the first entry equal to `folder`; `i` stays on the entry before the next one.
    auto dropOut = [&](const std::string& folder, std::size_t& i) {
        const auto found = std::find(folders.begin(), folders.end(), folder);
        if (found == folders.end())
            return;
        // With [A, B, C] and i on B, dropping B moves i back to A and the loop's ++i lands on C;
        // dropping C leaves i alone.
        const auto at = static_cast<std::size_t>(found - folders.begin());
        folders.erase(found);
        if (at <= i)
            --i; // wraps below zero only to come back to zero with the loop's ++i
    };

    for (std::size_t i = 0; i < folders.size(); ++i) {
        // A copy, because dropOut may erase this entry from the list during the pass.
        const std::string folder = folders[i];
        bool goOn = false;
        std::optional<std::uint32_t> attributes;
        report.step(1, [&] {
            attributes = m_fileSystem.Attributes(folder);
            // The length counts UTF-16 units of the path with its separator; 260 or more is not
            // looked into.
            goOn = isFolder(attributes) && windowsLength(folder) < PathLimit;
        });
        if (!goOn)
            continue;
        report.step(2, [&] { m_yield(); });
        goOn = false;
        report.step(3, [&] { goOn = mayLookInto(folder, attributes); });
        if (!goOn)
            continue;
        bool loop = false;
        // Checked before listing, so a loop back through a link is cut before its contents are
        // read again.
        report.step(4, [&] { loop = enteredBefore(folder); });
        if (loop) {
            dropOut(folder, i);
            continue;
        }
        std::vector<FileSystem::Entry> subfolders;
        bool denied = false;
        report.step(5, [&] {
            try {
                // Only inside addFilesOfTree: one listing gives both the subfolders and the
                // pattern's files, and the files are cached under the folder's entry for
                // addFilesOfFolders.
                if (m_pattern) {
                    FileSystem::Listing listing = m_fileSystem.listFolder(folder, *m_pattern);
                    subfolders = std::move(listing.folders);
                    m_files[folder] = std::move(listing.files);
                } else {
                    subfolders = m_fileSystem.SubFolders(folder);
                }
            } catch (const FileSystemError& error) {
                // Denied or gone: the folder drops out. Anything else ends its listing quietly.
                denied = error.kind() == FileSystemError::Kind::AccessDeniedOrNotFound;
            }
        });
        if (denied) {
            dropOut(folder, i);
            continue;
        }
        for (const FileSystem::Entry& subfolder : subfolders) {
            report.step(6, [&] { m_yield(); });
            report.step(7, [&] {
                const std::string& name = subfolder.name;
                // An invalid name is reported before the tests below decide whether it is kept.
                if (m_passedOver && !utf8::isValid(name))
                    m_passedOver(folder + name, true);
                if (windowsLength(name) >= PathLimit || HasBadNameChars(name) ||
                    name.find('?') != std::string::npos || name == "." || name == "..")
                    return;
                // folder already ends with the separator, so the child entry does too: "/data/"
                // and "a" give "/data/a/".
                newFolders.push_back(folder + name + m_separator);
            });
        }
    }

    if (recurse && !newFolders.empty())
        report.step(8, [&] { GetSubDirectories2016(newFolders, true); });

    for (const std::string& folder : newFolders) {
        report.step(9, [&] {
            // Read again because the folder may be gone or changed since it was listed; with
            // recurse false this is the only look the new folders get.
            const auto attributes = m_fileSystem.Attributes(folder);
            if (!isFolder(attributes))
                return;
            m_yield();
            if (mayLookInto(folder, attributes))
                folders.push_back(folder);
        });
    }
}

std::vector<FileSystem::Entry> AddFolder::listEntries(const std::string& folder,
                                                      const std::string& pattern) {
    const std::string withSeparator = folderEntry(folder);
    std::vector<FileSystem::Entry> kept;
    kept.reserve(100);
    // Each listed name must pass IsExistingFile, so matches that are not openable files are left
    // out.
    for (FileSystem::Entry& entry : m_fileSystem.ListFiles(withSeparator, pattern))
        if (IsExistingFile(withSeparator + entry.name))
            kept.push_back(std::move(entry));
    return kept;
}

std::vector<std::string> AddFolder::ListFiles(const std::string& folder,
                                              const std::string& pattern) {
    std::vector<std::string> names;
    for (FileSystem::Entry& entry : listEntries(folder, pattern))
        names.push_back(std::move(entry.name));
    return names;
}

bool AddFolder::IsExistingFile(const std::string& path) {
    return utf8::isValid(path) && m_fileSystem.canOpenForQuery(path);
}

void AddFolder::addFilesOfFolders(const std::vector<std::string>& folders,
                                  const std::string& pattern, const Add& add, ErrorReport& report,
                                  int line) {
    for (const std::string& entry : folders) {
        report.step(line, [&] {
            m_yield();
            // Without its closing separator; a root keeps its own ("/" lists as "/").
            std::string folder = entry;
            if (!folder.empty() && folder.back() == m_separator)
                folder.pop_back();
            // The files found when the folder was read for its subfolders, or else a listing.
            std::vector<FileSystem::Entry> files;
            // The cache is used only with the pattern it was filled with; each entry is taken once
            // and erased, and the folder's attributes are read once to confirm it is still there.
            const auto cached = m_pattern == pattern ? m_files.find(entry) : m_files.end();
            if (cached != m_files.end()) {
                files = std::move(cached->second);
                m_files.erase(cached);
                // The listing's word that a file opens holds while its folder is there: one look
                // at the folder stands for a look at each of its files.
                if (!isFolder(m_fileSystem.Attributes(entry)))
                    files.clear();
            } else {
                // A root that lost its only character is listed as the separator itself: for "/"
                // the folder becomes "", the listing is of "/", and file paths become "/name".
                const std::string listed = folder.empty() ? std::string(1, m_separator) : folder;
                files = m_fileSystem.ListFiles(folderEntry(listed), pattern);
            }
            for (const FileSystem::Entry& file : files) {
                if (!file.name.empty() && file.name[0] == '~')
                    continue;
                const std::string path = folder + m_separator + file.name;
                // Only an exact match is skipped: a hidden archive file with any further flag is
                // still added.
                if (file.attributes == HiddenArchiveFile)
                    continue;
                // A file the listing saw open needs only the name check; others get the full
                // IsExistingFile test, and an invalid path goes to m_passedOver as a file.
                if (file.opens ? utf8::isValid(path) : IsExistingFile(path))
                    add(NormalizePath(path, m_separator));
                else if (m_passedOver && !utf8::isValid(path))
                    m_passedOver(path, false);
            }
        });
    }
}

void AddFolder::addFilesOfTree(const std::string& folder, const std::string& pattern,
                               const Add& add, ErrorReport& report, int line) {
    std::vector<std::string> folders{folderEntry(folder)};
    // Set before the walk so GetSubDirectories2016 caches files; reset with the cache afterwards
    // so that later calls list afresh and no stale listing remains.
    m_pattern = pattern;
    GetSubDirectories2016(folders, true);
    addFilesOfFolders(folders, pattern, add, report, line);
    m_pattern.reset();
    m_files.clear();
}
