#include "platform/Platform.h"

namespace platform {

char pathSeparator() {
    return '\\';
}

} // namespace platform
