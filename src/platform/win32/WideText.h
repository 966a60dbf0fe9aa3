#pragma once

#include "platform/Platform.h"

#include <string>

// Text at the Win32 boundary: UTF-8 inside the program, UTF-16 for the wide-character API, and
// the system's ANSI code page where a peer reads single-byte text.
class WideText {
public:
    // Fails with Failure when the text is not valid UTF-8.
    static std::wstring fromUtf8(const std::string& utf8);
    // Unpaired surrogates become U+FFFD.
    static std::string toUtf8(const std::wstring& wide);
    static std::string toUtf8(const wchar_t* wide, std::size_t length);
    // Fails with Failure when a character has no form in the ANSI code page (Windows would write
    // "?" in its place and so name another file).
    static std::string toAnsi(const std::string& utf8);
    // The text in the ANSI code page, a character without a form there as the code page's
    // default character, and whether that happened. Fails with Failure on invalid UTF-8.
    static platform::AnsiText toAnsiText(const std::string& utf8);
};
