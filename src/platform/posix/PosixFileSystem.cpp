#include "platform/posix/PosixFileSystem.h"

#include "platform/PlatformServices.h"
#include "platform/Wildcard.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// The path without separators at its end; "/" stays "/" (and so does "//").
std::string withoutTrailingSeparators(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    return path.substr(0, end);
}

std::string lastName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

bool isHiddenName(const char* name) {
    return name[0] == '.' && !isDotOrDotDot(name);
}

// The attributes of something that lstat saw as `own`; `target` is what stat saw through a link
// (null when the link leads nowhere).
std::uint32_t attributesOf(const struct stat& own, const struct stat* target, const char* name) {
    std::uint32_t attributes = 0;
    const struct stat* seen = &own;
    if (S_ISLNK(own.st_mode)) {
        attributes |= FileSystem::ReparsePoint;
        seen = target;
    }
    if (seen && S_ISDIR(seen->st_mode))
        attributes |= FileSystem::Directory;
    else if (!seen || S_ISREG(seen->st_mode))
        attributes |= FileSystem::Archive;
    if (isHiddenName(name))
        attributes |= FileSystem::Hidden;
    return attributes;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// Opens a folder for reading its names; errno tells why not.
Dir openFolder(const std::string& folder) {
    if (folder.empty()) {
        errno = ENOENT;
        return nullptr;
    }
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return Dir(dir);
}

// An entry of an open folder, seen through lstat and (for a link) stat; none when it is gone
// meanwhile.
std::optional<FileSystem::Entry> lookedAt(DIR* dir, const char* name) {
    struct stat own {};
    if (fstatat(dirfd(dir), name, &own, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    if (!S_ISLNK(own.st_mode))
        return FileSystem::Entry{name, attributesOf(own, &own, name), S_ISREG(own.st_mode)};
    struct stat target {};
    const bool reached = fstatat(dirfd(dir), name, &target, 0) == 0;
    return FileSystem::Entry{name, attributesOf(own, reached ? &target : nullptr, name),
                             reached && S_ISREG(target.st_mode)};
}

// A byte in lower case where it is an ASCII capital, as tolower does in the "C" locale (without
// a call for each byte: a large folder's sort makes millions of them).
unsigned char folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

bool byName(const FileSystem::Entry& a, const FileSystem::Entry& b) {
    const std::size_t common = std::min(a.name.size(), b.name.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = folded(a.name[i]);
        const unsigned char y = folded(b.name[i]);
        if (x != y)
            return x < y;
    }
    if (a.name.size() != b.name.size())
        return a.name.size() < b.name.size();
    return a.name < b.name;
}

// Reads a folder once, collecting its subfolders into `folders` and its files that match
// `pattern` into `files` (either may be null: not wanted). False when the folder can't be
// opened (errno tells why). A failure after some names were read ends the reading with what
// was read so far.
bool readFolder(const std::string& folder, const std::string& pattern,
                std::vector<FileSystem::Entry>* folders, std::vector<FileSystem::Entry>* files) {
    Dir dir = openFolder(folder);
    if (!dir)
        return false;
    for (;;) {
        const dirent* entry = readdir(dir.get());
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (isDotOrDotDot(name))
            continue;
        switch (entry->d_type) {
        case DT_DIR:
            if (folders) {
                std::uint32_t attributes = FileSystem::Directory;
                if (isHiddenName(name))
                    attributes |= FileSystem::Hidden;
                folders->push_back({name, attributes});
            }
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            // Only a look at what it is tells a folder from a file.
            const bool fileWanted = files && matchesWildcard(name, pattern);
            if (!folders && !fileWanted)
                break;
            auto seen = lookedAt(dir.get(), name);
            if (!seen)
                break;
            if (seen->attributes & FileSystem::Directory) {
                if (folders)
                    folders->push_back(std::move(*seen));
            } else if (fileWanted && (seen->attributes & FileSystem::Archive)) {
                // A regular file, a link to one or a dangling link; never a pipe or a device.
                files->push_back(std::move(*seen));
            }
            break;
        }
        case DT_REG:
            // The listing's type is enough: no look at the file itself.
            if (files && matchesWildcard(name, pattern)) {
                std::uint32_t attributes = FileSystem::Archive;
                if (isHiddenName(name))
                    attributes |= FileSystem::Hidden;
                files->push_back({name, attributes, true});
            }
            break;
        default:
            // A named pipe, a device or a socket is no file to print: opening one can block
            // or read without end.
            break;
        }
    }
    // By name, letter case aside, as Windows lists a folder (and a file manager shows it), so
    // that the list's order does not depend on how the disk happens to keep the folder.
    for (std::vector<FileSystem::Entry>* entries : {folders, files})
        if (entries)
            std::sort(entries->begin(), entries->end(), byName);
    return true;
}

[[noreturn]] void throwListingFailure(const std::string& folder, int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        throw FileSystemError(FileSystemError::Kind::AccessDeniedOrNotFound,
                              std::strerror(error) + (": " + folder));
    default:
        throw FileSystemError(FileSystemError::Kind::Other, std::strerror(error) + (": " + folder));
    }
}

} // namespace

std::optional<std::uint32_t> PosixFileSystem::Attributes(const std::string& path) {
    const std::string own = withoutTrailingSeparators(path);
    if (own.empty())
        return std::nullopt;
    struct stat st {};
    if (lstat(own.c_str(), &st) != 0)
        return std::nullopt;
    const std::string name = lastName(own);
    if (!S_ISLNK(st.st_mode))
        return attributesOf(st, &st, name.c_str());
    struct stat target {};
    const bool reached = stat(own.c_str(), &target) == 0;
    return attributesOf(st, reached ? &target : nullptr, name.c_str());
}

std::vector<FileSystem::Entry> PosixFileSystem::ListFiles(const std::string& folder,
                                                          const std::string& pattern) {
    std::vector<Entry> files;
    readFolder(folder, pattern, nullptr, &files);
    return files;
}

std::vector<FileSystem::Entry> PosixFileSystem::SubFolders(const std::string& folder) {
    std::vector<Entry> folders;
    if (!readFolder(folder, std::string(), &folders, nullptr))
        throwListingFailure(folder, errno);
    return folders;
}

FileSystem::Listing PosixFileSystem::listFolder(const std::string& folder,
                                                const std::string& pattern) {
    Listing listing;
    if (!readFolder(folder, pattern, &listing.folders, &listing.files))
        throwListingFailure(folder, errno);
    return listing;
}

bool PosixFileSystem::IsRootFolder(const std::string& folder) {
    const std::string own = withoutTrailingSeparators(folder);
    if (own == "/")
        return true;
    if (own.empty())
        return false;
    struct stat st {
    }, root{};
    return stat(own.c_str(), &st) == 0 && stat("/", &root) == 0 && st.st_dev == root.st_dev &&
           st.st_ino == root.st_ino;
}

bool PosixFileSystem::canOpenForQuery(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool PosixFileSystem::DeleteFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return unlink(path.c_str()) == 0;
}

void PosixFileSystem::ForceDeleteFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        throw Failure("File not found");
    if (unlink(path.c_str()) == 0)
        return;
    const int error = errno;
    if (error == EACCES || error == EPERM)
        throw Failure("Permission denied");
    throw Failure(std::strerror(error));
}

bool PosixFileSystem::moveFile(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty())
        return false;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag: a second link, which fails on a taken name, then the old
    // name goes.
    struct stat st {};
    if (lstat(from.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || link(from.c_str(), to.c_str()) != 0)
        return false;
    return unlink(from.c_str()) == 0;
}

std::string PosixFileSystem::replaceRefusal(const std::string& path) {
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0)
        return errno == ENOENT || path.empty()
                   ? std::string()
                   : std::string("can't be looked at: ") + std::strerror(errno);
    if (S_ISLNK(st.st_mode))
        return "is a symbolic link";
    if (S_ISDIR(st.st_mode))
        return "is a folder";
    if (!S_ISREG(st.st_mode))
        return "is not a regular file";
    if (st.st_uid != geteuid())
        return "belongs to another user";
    return {};
}

std::optional<std::string> PosixFileSystem::folderIdentity(const std::string& folder) {
    struct stat st {};
    if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

std::optional<std::string> PosixFileSystem::fileIdentity(const std::string& path) {
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

namespace platform {

std::unique_ptr<FileSystem> createFileSystem() {
    return std::make_unique<PosixFileSystem>();
}

} // namespace platform
