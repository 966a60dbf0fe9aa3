#include "platform/win32/RegistryKeyValueStore.h"

#include "platform/Failure.h"
#include "platform/PlatformServices.h"
#include "platform/win32/ComFailure.h"
#include "platform/win32/RegistryKeyLock.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <memory>

namespace {

// Query, set, create subkey, enumerate, notify, create link.
constexpr REGSAM kKeyAccess = 0x3F;

[[noreturn]] void fail(const std::string& what, LONG result) {
    throw Failure(what + ": " + ComFailure::systemMessage(HRESULT_FROM_WIN32(result)));
}

} // namespace

void RegistryKeyValueStore::writeStrings(
    const std::string& keyPath, const std::vector<std::pair<std::string, std::string>>& values) {
    // Everything is converted before the key is touched: a value that has no form in the code
    // page fails the whole write, rather than leave the key half old, half new.
    const std::string ansiKey = WideText::toAnsi(keyPath);
    std::vector<std::pair<std::string, std::string>> ansiValues;
    for (const auto& [name, data] : values)
        ansiValues.emplace_back(WideText::toAnsi(name), WideText::toAnsi(data));

    // A key that can't be opened or a value that can't be written is a failure: the reader
    // would otherwise act on the values it had.
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LONG opened =
        RegCreateKeyExA(HKEY_CURRENT_USER, ansiKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        kKeyAccess, nullptr, &key, &disposition);
    if (opened != ERROR_SUCCESS)
        fail("The key HKEY_CURRENT_USER\\" + keyPath + " can't be opened", opened);
    for (const auto& [name, data] : ansiValues) {
        // The length counts the bytes of the text with its terminating zero, as REG_SZ needs.
        const LONG set = RegSetValueExA(key, name.c_str(), 0, REG_SZ,
                                        reinterpret_cast<const BYTE*>(data.c_str()),
                                        static_cast<DWORD>(data.size() + 1));
        if (set != ERROR_SUCCESS) {
            RegCloseKey(key);
            fail("The value \"" + name + "\" of HKEY_CURRENT_USER\\" + keyPath +
                     " can't be written",
                 set);
        }
    }
    RegCloseKey(key);
}

std::unique_ptr<KeyLock> RegistryKeyValueStore::tryLock(const std::string& keyPath) {
    return RegistryKeyLock::tryTake(keyPath);
}

std::optional<std::string> RegistryKeyValueStore::readString(const std::string& keyPath,
                                                             const std::string& name) {
    const std::wstring key = WideText::fromUtf8(keyPath);
    const std::wstring value = WideText::fromUtf8(name);
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr,
                     text.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    text.resize(wcsnlen(text.c_str(), text.size()));
    return WideText::toUtf8(text);
}

namespace platform {

std::unique_ptr<KeyValueStore> createKeyValueStore() {
    return std::make_unique<RegistryKeyValueStore>();
}

} // namespace platform
