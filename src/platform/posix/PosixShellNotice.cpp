/*
 * Hands out the POSIX shell notice, whose change report does nothing.
 */
#include "platform/posix/PosixShellNotice.h"

#include "platform/PlatformServices.h"

namespace platform {

std::unique_ptr<ShellNotice> createShellNotice() {
    return std::make_unique<PosixShellNotice>();
}

} // namespace platform
