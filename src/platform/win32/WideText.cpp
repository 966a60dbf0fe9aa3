/*
 * Converts text between the program's UTF-8, the UTF-16 of the wide-character API and the system's
 * ANSI code page. Each conversion measures the output with a first call and fills a buffer of that
 * size with a second. fromUtf8 also checks validity, so toAnsiText and toAnsi reject invalid UTF-8
 * before anything else. toAnsi is toAnsiText with a lossy result turned into a Failure.
 */
#include "platform/win32/WideText.h"

#include "platform/Failure.h"
#include "platform/win32/WindowsApi.h"

#include <climits>

namespace {

int checkedLength(std::size_t length) {
    // Lengths above a quarter of INT_MAX are refused, so the int counts the conversion calls take
    // stay in range even when the output is several times longer than the input.
    if (length > static_cast<std::size_t>(INT_MAX / 4))
        throw Failure("Text too long");
    return static_cast<int>(length);
}

} // namespace

std::wstring WideText::fromUtf8(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int length = checkedLength(utf8.size());
    const int needed =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (needed <= 0)
        throw Failure("Invalid UTF-8 text: \"" + utf8 + "\"");
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string WideText::toUtf8(const std::wstring& wide) {
    return toUtf8(wide.data(), wide.size());
}

std::string WideText::toUtf8(const wchar_t* wide, std::size_t length) {
    if (length == 0)
        return {};
    const int count = checkedLength(length);
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide, count, nullptr, 0, nullptr, nullptr);
    // Unlike fromUtf8, a failed conversion here gives an empty string, not a Failure.
    if (needed <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, count, utf8.data(), needed, nullptr, nullptr);
    return utf8;
}

platform::AnsiText WideText::toAnsiText(const std::string& utf8) {
    const std::wstring wide = fromUtf8(utf8);
    if (wide.empty())
        return {};
    if (GetACP() == CP_UTF8) // the "use UTF-8 worldwide" setting: every character has a form
        return {utf8, false};
    const int count = checkedLength(wide.size());
    BOOL lossy = FALSE;
    // Only this measuring call sets the lossy flag. WC_NO_BEST_FIT_CHARS keeps Windows from
    // picking a look-alike, so a character with no form becomes the default character and sets the
    // flag.
    const int needed = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), count,
                                           nullptr, 0, nullptr, &lossy);
    if (needed <= 0)
        throw Failure("\"" + utf8 + "\" cannot be written in the system's code page");
    std::string ansi(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), count, ansi.data(), needed,
                        nullptr, nullptr);
    return {ansi, lossy != FALSE};
}

std::string WideText::toAnsi(const std::string& utf8) {
    platform::AnsiText ansi = toAnsiText(utf8);
    if (ansi.lossy)
        throw Failure("\"" + utf8 + "\" cannot be written in the system's code page");
    return std::move(ansi.bytes);
}
