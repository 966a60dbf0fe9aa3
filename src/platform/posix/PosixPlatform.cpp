#include "platform/Platform.h"
#include "platform/StandardError.h"

#include <unistd.h>

namespace platform {

char pathSeparator() {
    return '/';
}

std::optional<AnsiText> toAnsiCodePage(const std::string&) {
    return std::nullopt;
}

System buildSystem() {
    return System::Posix;
}

void writeStandardErrorRaw(const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<std::size_t>(written);
    }
}

} // namespace platform
