#include "platform/Platform.h"

#include "platform/win32/WideText.h"

namespace platform {

char pathSeparator() {
    return '\\';
}

std::optional<AnsiText> toAnsiCodePage(const std::string& utf8) {
    return WideText::toAnsiText(utf8);
}

System buildSystem() {
    return System::Windows;
}

} // namespace platform
