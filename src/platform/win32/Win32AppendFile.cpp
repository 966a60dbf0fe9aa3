/*
 * Opens a file for appending, truncating it first unless `keep` is set, and records whether it was
 * empty when opened; writeRaw then pushes bytes through the handle until all are written or a
 * write fails.
 */
#include "platform/win32/Win32AppendFile.h"

#include "platform/Failure.h"
#include "platform/PlatformServices.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

Win32AppendFile::Win32AppendFile(const std::string& path, bool keep) {
    HANDLE handle = ::CreateFileW(
        WideText::fromUtf8(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, keep ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw Failure(path + " cannot be written (error " + std::to_string(::GetLastError()) + ")");
    LARGE_INTEGER size{};
    // A size that cannot be read counts as empty.
    m_wasEmpty = !::GetFileSizeEx(handle, &size) || size.QuadPart == 0;
    m_handle = handle;
}

Win32AppendFile::~Win32AppendFile() {
    ::CloseHandle(static_cast<HANDLE>(m_handle));
}

bool Win32AppendFile::writeRaw(const char* text, std::size_t size) noexcept {
    while (size > 0) {
        const DWORD chunk = size > 65536 ? 65536u : static_cast<DWORD>(size);
        DWORD written = 0;
        // A write that reports zero bytes ends the loop with false rather than spinning; chunks of
        // at most 64 KiB keep each count within a DWORD.
        if (!::WriteFile(static_cast<HANDLE>(m_handle), text, chunk, &written, nullptr) ||
            written == 0)
            return false;
        text += written;
        size -= written;
    }
    return true;
}

namespace platform {

std::unique_ptr<AppendFile> openAppendFile(const std::string& path, bool keep) {
    return std::make_unique<Win32AppendFile>(path, keep);
}

} // namespace platform
