#include "platform/FileMove.h"
#include "platform/FolderNotices.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/StandardError.h"

#include <io.h>

#include "platform/win32/WideText.h"
#include "platform/win32/WindowsApi.h"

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

MoveResult moveWithoutReplacing(const std::string& from, const std::string& to,
                                std::string& error) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails where a file is; across volumes the
    // file is copied and the original deleted once the copy is whole.
    if (::MoveFileExW(WideText::fromUtf8(from).c_str(), WideText::fromUtf8(to).c_str(),
                      MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        return MoveResult::Moved;
    const DWORD failure = ::GetLastError();
    if (failure == ERROR_ALREADY_EXISTS || failure == ERROR_FILE_EXISTS)
        return MoveResult::TargetExists;
    error = "error " + std::to_string(failure);
    return MoveResult::Failed;
}

// A watcher here looks again from time to time.
std::unique_ptr<FolderNotices> createFolderNotices() {
    return nullptr;
}

} // namespace platform
