/*
 * Locks a registry key across processes by opening a file per key with no sharing: lockFile maps
 * the key path to the file's path, tryTake opens it, and the destructor closes the handle, which
 * lets the lock go.
 */
#include "platform/win32/RegistryKeyLock.h"

#include "platform/Failure.h"
#include "platform/win32/ComFailure.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <memory>

std::wstring RegistryKeyLock::lockFile(const std::wstring& localAppData,
                                       const std::string& keyPath) {
    std::wstring name = WideText::fromUtf8(keyPath);
    // Separators become "-" so the key path is one file name: "Software\A\B" gives
    // "Software-A-B.lock".
    for (wchar_t& c : name)
        if (c == L'\\' || c == L'/')
            c = L'-';
    return localAppData + L"\\Veskari\\" + name + L".lock";
}

std::unique_ptr<RegistryKeyLock> RegistryKeyLock::tryTake(const std::string& keyPath) {
    wchar_t folder[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
    // A length of MAX_PATH or more means the buffer was too small; 0 means the variable is unset.
    if (length == 0 || length >= MAX_PATH)
        throw Failure("The lock of the PDF printer's settings can't be made: the user's local "
                      "application data folder (LOCALAPPDATA) is not known");
    const std::wstring path = lockFile(folder, keyPath);
    // The result is not checked: when the folder can't be made, CreateFileW fails and is reported
    // below.
    CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    // Share mode 0 is the lock itself; OPEN_ALWAYS makes the file on first use and opens it
    // afterwards.
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            return nullptr;
        throw Failure("The lock file " + WideText::toUtf8(path) +
                      " can't be opened: " + ComFailure::systemMessage(HRESULT_FROM_WIN32(error)));
    }
    return std::unique_ptr<RegistryKeyLock>(new RegistryKeyLock(handle));
}

RegistryKeyLock::~RegistryKeyLock() {
    CloseHandle(static_cast<HANDLE>(m_handle));
}
