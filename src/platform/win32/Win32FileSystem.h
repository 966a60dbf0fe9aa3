#pragma once

#include "platform/FileSystem.h"

// The Windows file system through the wide-character API; paths are UTF-8 and are handed to
// Windows as they are (either separator).
class Win32FileSystem : public FileSystem {
public:
    std::optional<std::uint32_t> Attributes(const std::string& path) override;
    std::vector<Entry> ListFiles(const std::string& folder, const std::string& pattern) override;
    std::vector<Entry> SubFolders(const std::string& folder) override;
    bool IsRootFolder(const std::string& folder) override;
    bool canOpenForQuery(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    void ForceDeleteFile(const std::string& path) override;
    bool moveFile(const std::string& from, const std::string& to) override;
    std::optional<std::string> folderIdentity(const std::string& folder) override;
    std::optional<std::string> fileIdentity(const std::string& path) override;
};
