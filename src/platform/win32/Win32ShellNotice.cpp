/*
 * Tells the shell that file associations changed, with SHCNE_ASSOCCHANGED and no item, and hands
 * out that notice through the platform factory.
 */
#include "platform/win32/Win32ShellNotice.h"

#include "platform/PlatformServices.h"
#include "platform/win32/WindowsApi.h"

#include <shlobj.h>

void Win32ShellNotice::associationsChanged() {
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

namespace platform {

std::unique_ptr<ShellNotice> createShellNotice() {
    return std::make_unique<Win32ShellNotice>();
}

} // namespace platform
