#pragma once

#include "platform/FileSystem.h"

// The file system of a POSIX system, seen through Windows eyes:
// - Attributes: a folder carries Directory; a regular file carries Archive; a symbolic link
//   carries ReparsePoint, plus Directory when it leads to a folder or Archive when it does not;
//   a name that begins with "." (other than "." and "..") is Hidden; nothing is System, and
//   nothing is ReadOnly (POSIX deletes such a file as any other).
// - Listing by wildcard as Windows matches (matchesWildcard), in the order the folder yields
//   its names. A symbolic link to a folder is a folder, not a file. Files are regular files and
//   links to them (or to nothing): a named pipe, a device or a socket, or a link to one, is
//   listed neither as a file nor as a folder. listFolder reads the folder
//   once for its subfolders and files. A folder that can't be read lists no files. The type
//   the folder's listing gives is taken as it is: only a link or an entry of unknown type is
//   looked at (a file only when its name matched), so a regular file is listed as one that
//   opens without a look of its own.
// - Subfolder listing fails with AccessDeniedOrNotFound when the folder can't be opened for lack
//   of rights or because it (or a folder on its path) is not there, not a folder, too long a
//   path or a loop of links; with Other for anything else (out of descriptors, I/O error). A
//   failure after some names were read ends the listing with the names read so far.
// - The root folder is "/" however it is written.
// - The query-only open test: the path is a regular file (links followed); a folder, a named
//   pipe or a device is not.
// - Deleting unlinks; a read-only file is deleted as any other (POSIX asks only for a
//   writable folder). A folder is never deleted here. A move never replaces what stands at the
//   new name.
// - A new file may take the place only of a regular file of this user (whoever runs it, root
//   too): a link, a folder, a named pipe, a device or another user's file is refused.
// - A folder's identity is its device and inode number, links followed.
class PosixFileSystem : public FileSystem {
public:
    std::optional<std::uint32_t> Attributes(const std::string& path) override;
    std::vector<Entry> ListFiles(const std::string& folder, const std::string& pattern) override;
    std::vector<Entry> SubFolders(const std::string& folder) override;
    bool IsRootFolder(const std::string& folder) override;
    bool canOpenForQuery(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    void ForceDeleteFile(const std::string& path) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    std::string replaceRefusal(const std::string& path) override;
    std::optional<std::string> folderIdentity(const std::string& folder) override;
    std::optional<std::string> fileIdentity(const std::string& path) override;
    Listing listFolder(const std::string& folder, const std::string& pattern) override;
};
