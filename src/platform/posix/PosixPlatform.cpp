#include "platform/Platform.h"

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

} // namespace platform
