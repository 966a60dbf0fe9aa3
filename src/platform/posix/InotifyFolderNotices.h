#pragma once

#include "platform/FolderNotices.h"

// FolderNotices through Linux's inotify: one descriptor, one watch per folder, for files made,
// closed after writing, moved in or out, removed, and their times changed.
class InotifyFolderNotices : public FolderNotices {
public:
    // Fails with Failure when the system gives no inotify descriptor.
    InotifyFolderNotices();
    ~InotifyFolderNotices() override;
    InotifyFolderNotices(const InotifyFolderNotices&) = delete;
    InotifyFolderNotices& operator=(const InotifyFolderNotices&) = delete;

    bool watch(const std::string& folder) override;
    int descriptor() const override { return m_fd; }
    bool drain() override;

private:
    int m_fd = -1;
};
