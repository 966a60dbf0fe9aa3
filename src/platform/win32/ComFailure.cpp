/*
 * Turns COM result codes and automation exception records into the texts of error reports: system
 * messages with trailing line breaks, spaces and full stops trimmed, followed by the code in
 * hexadecimal.
 */
#include "platform/win32/ComFailure.h"

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

#include <cstdio>

namespace {

std::string formatSystemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer)
        text = WideText::toUtf8(buffer, length);
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

std::string takeText(BSTR& text) {
    std::string result;
    if (text) {
        result = WideText::toUtf8(text, SysStringLen(text));
        SysFreeString(text);
        text = nullptr;
    }
    return result;
}

} // namespace

std::string ComFailure::systemMessage(long hr) {
    const auto code = static_cast<DWORD>(hr);
    std::string text = formatSystemMessage(code);
    // An HRESULT that wraps a Win32 error may have no message of its own; the bare Win32 code is
    // tried next, 0x80070002 as 2.
    if (text.empty() && HRESULT_FACILITY(hr) == FACILITY_WIN32)
        text = formatSystemMessage(HRESULT_CODE(hr));
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    return text.empty() ? "Automation error " + std::string(hex) : text + " (" + hex + ")";
}

std::string ComFailure::exceptionDescription(tagEXCEPINFO& info) {
    // The fill-in must run before the texts are read, and is cleared so it can't run twice.
    if (info.pfnDeferredFillIn) {
        info.pfnDeferredFillIn(&info);
        info.pfnDeferredFillIn = nullptr;
    }
    // Source and help file are only freed, so the record owns no text afterwards.
    takeText(info.bstrSource);
    takeText(info.bstrHelpFile);
    std::string description = takeText(info.bstrDescription);
    if (!description.empty())
        return description;
    if (info.scode != 0)
        return systemMessage(info.scode);
    return "Automation error " + std::to_string(info.wCode);
}
