#pragma once

#include "platform/FileSystem.h"
#include "support/CallLog.h"

#include <map>

// Files in memory, by path, with their attributes; the deletions and moves are logged. The ordinary
// deletion fails for a missing or read-only file, the forced one only for a missing file.
class RecordingFileSystem : public FileSystem {
public:
    explicit RecordingFileSystem(CallLog& log) : m_log(log) {}

    std::map<std::string, std::uint32_t> files;
    // What fileIdentity gives for a path; none for others.
    std::map<std::string, std::string> identities;

    std::optional<std::uint32_t> Attributes(const std::string& path) override {
        const auto found = files.find(path);
        if (found == files.end())
            return std::nullopt;
        return found->second;
    }
    std::vector<Entry> ListFiles(const std::string&, const std::string&) override { return {}; }
    std::vector<Entry> SubFolders(const std::string&) override { return {}; }
    bool IsRootFolder(const std::string&) override { return false; }
    bool canOpenForQuery(const std::string& path) override { return files.count(path) > 0; }
    bool DeleteFile(const std::string& path) override {
        m_log.add("delete " + path);
        const auto found = files.find(path);
        if (found == files.end() || (found->second & ReadOnly))
            return false;
        files.erase(found);
        return true;
    }
    void ForceDeleteFile(const std::string& path) override {
        m_log.add("force delete " + path);
        if (!files.erase(path))
            throw Failure("File not found");
    }
    bool moveFile(const std::string& from, const std::string& to) override {
        m_log.add("move " + from + " to " + to);
        const auto found = files.find(from);
        if (found == files.end() || files.count(to))
            return false;
        files[to] = found->second;
        files.erase(found);
        return true;
    }
    std::optional<std::string> folderIdentity(const std::string& folder) override { return folder; }
    std::optional<std::string> fileIdentity(const std::string& path) override {
        const auto found = identities.find(path);
        if (found == identities.end())
            return std::nullopt;
        return found->second;
    }

private:
    CallLog& m_log;
};
