#pragma once

#include <string>

// The system's notices of changes in folders: a file made, written, closed, renamed or removed
// in a watched folder (not in its subfolders: each is watched by itself). A notice says only
// that something changed; the watcher looks again to see what. Made by
// platform::createFolderNotices, where the system has such notices.
class FolderNotices {
public:
    virtual ~FolderNotices() = default;

    // Watches one more folder (watching it again changes nothing). False when it can't be
    // watched (gone, unreadable, or the system's limit on watches reached).
    virtual bool watch(const std::string& folder) = 0;

    // A descriptor that becomes readable when notices wait, for the caller's event loop.
    virtual int descriptor() const = 0;

    // Reads the notices that wait, without blocking. True when there was any.
    virtual bool drain() = 0;
};
