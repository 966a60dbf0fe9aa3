/*
 * Implements the file-system interface on the wide-character Win32 calls, turning each UTF-8 path
 * to UTF-16 on the way in and each found name back to UTF-8 on the way out. Listing goes through
 * one search helper that skips "." and "..", filters entries by attributes and reports failures
 * through a callback. So ListFiles and SubFolders differ only in pattern, filter and how they
 * treat errors. Identities come from the volume serial number and file index of an open handle, so
 * two spellings of one path give the same text.
 */
#include "platform/win32/Win32FileSystem.h"

#include "platform/PlatformServices.h"
#include "platform/win32/ComFailure.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <shlwapi.h>

#include <cstdio>

namespace {

// The attribute bits the program knows. Others that Windows adds (normal 128, not content
// indexed 8192, ...) would only spoil the comparisons with exact values.
constexpr DWORD kKnownAttributes = FileSystem::ReadOnly | FileSystem::Hidden | FileSystem::System |
                                   FileSystem::Directory | FileSystem::Archive |
                                   FileSystem::ReparsePoint;

// Joins folder and name with a backslash unless the folder is empty or already ends in either
// separator: "C:\out" and "a.pdf" give "C:\out\a.pdf", while "C:/out/" and "a.pdf" give
// "C:/out/a.pdf".
std::wstring inFolder(const std::string& folder, const std::string& name) {
    std::wstring path = WideText::fromUtf8(folder);
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    return path + WideText::fromUtf8(name);
}

bool isDotName(const wchar_t* name) {
    return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0;
}

std::string lastErrorText(DWORD error) {
    return ComFailure::systemMessage(HRESULT_FROM_WIN32(error));
}

// Every entry of `pattern` (a folder and a wildcard) that `wanted` keeps, in the order Windows
// lists them. No match at all is an empty list; other failures go to `failed`.
template <typename Wanted, typename Failed>
std::vector<FileSystem::Entry> find(const std::wstring& pattern, FINDEX_SEARCH_OPS search,
                                    Wanted wanted, Failed failed) {
    std::vector<FileSystem::Entry> entries;
    WIN32_FIND_DATAW data{};
    // FindExInfoBasic leaves out the short 8.3 name, which nothing here reads.
    HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, search, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Both codes mean that nothing matched, which is an empty list rather than a failure.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES)
            failed(error);
        return entries;
    }
    DWORD error = ERROR_NO_MORE_FILES;
    // Each kept entry is converted to UTF-8, with its attributes masked to the known bits.
    do {
        if (!isDotName(data.cFileName) && wanted(data.dwFileAttributes))
            entries.push_back({WideText::toUtf8(data.cFileName, wcslen(data.cFileName)),
                               data.dwFileAttributes & kKnownAttributes});
    } while (FindNextFileW(find, &data) || (error = GetLastError()) != ERROR_NO_MORE_FILES);
    FindClose(find);
    if (error != ERROR_NO_MORE_FILES)
        failed(error);
    return entries;
}

} // namespace

std::optional<std::uint32_t> Win32FileSystem::Attributes(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideText::fromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    // Because of the mask, a plain file reports 0 rather than FILE_ATTRIBUTE_NORMAL, and a
    // read-only archived file reports exactly ReadOnly | Archive.
    return attributes & kKnownAttributes;
}

std::vector<FileSystem::Entry> Win32FileSystem::ListFiles(const std::string& folder,
                                                          const std::string& pattern) {
    // The pattern is appended to the folder, so ("C:\out", "*.pdf") searches "C:\out\*.pdf";
    // folders that match are dropped.
    return find(
        inFolder(folder, pattern), FindExSearchNameMatch,
        [](DWORD found) { return (found & FILE_ATTRIBUTE_DIRECTORY) == 0; },
        [&](DWORD error) {
            // A folder that isn't there holds no files.
            if (error != ERROR_PATH_NOT_FOUND)
                throw FileSystemError(FileSystemError::Kind::Other,
                                      "Cannot list " + folder + ": " + lastErrorText(error));
        });
}

std::vector<FileSystem::Entry> Win32FileSystem::SubFolders(const std::string& folder) {
    // A path that isn't there at all gives "file not found" from the search, and a file gives
    // whatever the system makes of "file\*": both are a folder that isn't there, not an empty one.
    const DWORD attributes = GetFileAttributesW(WideText::fromUtf8(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        throw FileSystemError(error == ERROR_ACCESS_DENIED || error == ERROR_FILE_NOT_FOUND ||
                                      error == ERROR_PATH_NOT_FOUND
                                  ? FileSystemError::Kind::AccessDeniedOrNotFound
                                  : FileSystemError::Kind::Other,
                              folder + ": " + lastErrorText(error));
    }
    // A path that names a file is reported with the system's text for ERROR_DIRECTORY, in the same
    // kind as a missing folder.
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw FileSystemError(FileSystemError::Kind::AccessDeniedOrNotFound,
                              folder + ": " + lastErrorText(ERROR_DIRECTORY));
    // Limiting the search to directories is only a hint to the file system, so the filter still
    // drops anything without the directory bit.
    return find(
        inFolder(folder, "*"), FindExSearchLimitToDirectories,
        [](DWORD found) { return (found & FILE_ATTRIBUTE_DIRECTORY) != 0; },
        [&](DWORD error) {
            // Access denied, a vanished path or a path that is not a folder fall in the same kind
            // as the checks above; every other error is Other.
            const bool passOver = error == ERROR_ACCESS_DENIED || error == ERROR_PATH_NOT_FOUND ||
                                  error == ERROR_DIRECTORY;
            throw FileSystemError(passOver ? FileSystemError::Kind::AccessDeniedOrNotFound
                                           : FileSystemError::Kind::Other,
                                  folder + ": " + lastErrorText(error));
        });
}

bool Win32FileSystem::IsRootFolder(const std::string& folder) {
    const std::wstring path = WideText::fromUtf8(folder);
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    // A full path longer than the MAX_PATH * 4 buffer, or any failure, answers false.
    if (length == 0 || length >= MAX_PATH * 4)
        return false;
    // Separators become backslashes before the root test, so "C:/" is judged as "C:\".
    for (wchar_t* c = full; *c; ++c)
        if (*c == L'/')
            *c = L'\\';
    return PathIsRootW(full) != FALSE;
}

bool Win32FileSystem::canOpenForQuery(const std::string& path) {
    // No access asked for, others may read and write, no buffering, sequential scan. Without
    // backup semantics a folder doesn't open.
    HANDLE file = CreateFileW(WideText::fromUtf8(path).c_str(), 0,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_NO_BUFFERING | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // A missing path, a folder or a refused open all give false. The handle is closed at once,
    // since only the open was being tested.
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

bool Win32FileSystem::DeleteFile(const std::string& path) {
    return DeleteFileW(WideText::fromUtf8(path).c_str()) != FALSE;
}

void Win32FileSystem::ForceDeleteFile(const std::string& path) {
    const std::wstring wide = WideText::fromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        throw Failure("File not found: " + path);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        throw Failure("Not a file: " + path);
    // DeleteFileW does not remove a read-only file, so that bit is cleared first; if clearing
    // fails, the delete fails.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(wide.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    if (!DeleteFileW(wide.c_str())) {
        const DWORD error = GetLastError();
        // On a failed delete the original attributes are put back, leaving the file as it was
        // found.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            SetFileAttributesW(wide.c_str(), attributes);
        throw Failure("Cannot delete " + path + ": " + lastErrorText(error));
    }
}

bool Win32FileSystem::moveFile(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING a taken name fails the move.
    return MoveFileExW(WideText::fromUtf8(from).c_str(), WideText::fromUtf8(to).c_str(), 0) !=
           FALSE;
}

std::optional<std::string> Win32FileSystem::folderIdentity(const std::string& folder) {
    // No access is asked for and every kind of sharing is allowed, so the open disturbs no other
    // user of the folder. Backup semantics lets a folder be opened at all.
    HANDLE handle = CreateFileW(WideText::fromUtf8(folder).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL ok = GetFileInformationByHandle(handle, &info);
    // The handle is closed before the result is checked, so it is released on both paths.
    CloseHandle(handle);
    if (!ok)
        return std::nullopt;
    // Volume serial, then the 64-bit file index as two eight-digit halves: serial 0x1234ABCD with
    // index 0x42 gives "1234abcd:0000000000000042".
    char text[64];
    std::snprintf(text, sizeof text, "%08lx:%08lx%08lx",
                  static_cast<unsigned long>(info.dwVolumeSerialNumber),
                  static_cast<unsigned long>(info.nFileIndexHigh),
                  static_cast<unsigned long>(info.nFileIndexLow));
    return std::string(text);
}

std::optional<std::string> Win32FileSystem::fileIdentity(const std::string& path) {
    // The volume and the file index name a file as they name a folder.
    return folderIdentity(path);
}

namespace platform {

std::unique_ptr<FileSystem> createFileSystem() {
    return std::make_unique<Win32FileSystem>();
}

} // namespace platform
