#pragma once

#include "platform/Failure.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A failure to list a folder. AccessDeniedOrNotFound is the one a folder scan passes over.
class FileSystemError : public Failure {
public:
    enum class Kind { AccessDeniedOrNotFound, Other };
    FileSystemError(Kind kind, const std::string& description)
        : Failure(description), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// The file system as the program sees it: UTF-8 paths, Windows attribute bits. Each back end
// maps its platform onto these.
class FileSystem {
public:
    enum Attribute : std::uint32_t {
        ReadOnly = 1,
        Hidden = 2,
        System = 4,
        Directory = 16,
        Archive = 32,
        ReparsePoint = 1024,
    };

    struct Entry {
        std::string name; // the name alone, no folder
        std::uint32_t attributes = 0;
        // The listing saw that the entry is a file that opens (a regular file, or a link to
        // one), so the open test need not look again.
        bool opens = false;
    };

    virtual ~FileSystem() = default;

    // The attributes of a path; none when they can't be read.
    virtual std::optional<std::uint32_t> Attributes(const std::string& path) = 0;
    // The files (not folders) of one folder whose names match the wildcard pattern, as Windows
    // matches it: no regard to letter case, "*" any run, "?" one character, "*.*" every name.
    virtual std::vector<Entry> ListFiles(const std::string& folder, const std::string& pattern) = 0;
    // The subfolders of a folder. Fails with FileSystemError.
    virtual std::vector<Entry> SubFolders(const std::string& folder) = 0;
    // True for the root of a drive or of the file system.
    virtual bool IsRootFolder(const std::string& folder) = 0;
    // The open test of a query-only open: the path exists and is a file (not a folder, and not
    // a named pipe or a device, which no print run can read).
    virtual bool canOpenForQuery(const std::string& path) = 0;
    // The ordinary deletion; false when it failed.
    virtual bool DeleteFile(const std::string& path) = 0;
    // Deletes also a read-only file. Fails with Failure.
    virtual void ForceDeleteFile(const std::string& path) = 0;
    // Gives a file another name in its folder, which must be free; false when that failed (also
    // when the new name is taken). A link is moved itself, not what it leads to.
    virtual bool moveFile(const std::string& from, const std::string& to) = 0;
    // Why a new file may not take the place of what stands at this path: empty when the name is
    // free or holds an ordinary file that this user owns, else what stands there ("is a
    // folder", "is a symbolic link", ...). Here a folder or a link is refused; a back end that
    // knows more refuses more.
    virtual std::string replaceRefusal(const std::string& path) {
        const auto attributes = Attributes(path);
        if (!attributes)
            return {};
        if (*attributes & ReparsePoint)
            return "is a symbolic link";
        if (*attributes & Directory)
            return "is a folder";
        return {};
    }
    // Something that tells folders apart however they are reached (through links too); none
    // when it can't be read.
    virtual std::optional<std::string> folderIdentity(const std::string& folder) = 0;
    // The same for a file: two paths of one file (through links, or in another letter case where
    // names ignore it) give one identity. None when the file can't be reached.
    virtual std::optional<std::string> fileIdentity(const std::string&) { return std::nullopt; }

    struct Listing {
        std::vector<Entry> folders; // as SubFolders gives them
        std::vector<Entry> files;   // as ListFiles gives them for the pattern
    };
    // SubFolders and ListFiles of one folder together; a back end may read the folder only once.
    // Fails as SubFolders does.
    virtual Listing listFolder(const std::string& folder, const std::string& pattern) {
        Listing listing;
        listing.folders = SubFolders(folder);
        listing.files = ListFiles(folder, pattern);
        return listing;
    }
};
