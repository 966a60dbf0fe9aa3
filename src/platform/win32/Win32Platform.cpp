#include "platform/Platform.h"
#include "platform/StandardError.h"

#include <io.h>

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

void writeStandardErrorRaw(const char* text, std::size_t size) {
    while (size > 0) {
        const unsigned chunk = size > 65536 ? 65536u : static_cast<unsigned>(size);
        const int written = ::_write(2, text, chunk);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace platform
