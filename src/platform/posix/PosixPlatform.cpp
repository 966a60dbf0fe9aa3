#include "platform/Platform.h"

namespace platform {

char pathSeparator() {
    return '/';
}

System buildSystem() {
    return System::Posix;
}

} // namespace platform
