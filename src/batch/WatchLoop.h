#pragma once

#include <functional>

class FolderNotices;
class FolderWatch;

// The event loop of tandorel-batch --watch: it sleeps until the system's change notices, a
// waiting file's settle time, the safety-net look or a stop request wakes it, and lets the
// FolderWatch look. It returns once a stop is requested (after the current file) or the folder
// has gone.
class WatchLoop {
public:
    // How often the whole tree is looked at without a notice: a notice the system lost (a
    // network file system, a full notice queue) delays a file by this much at most.
    static constexpr int SafetyLookMilliseconds = 30000;
    // Without change notices the tree is looked at this often.
    static constexpr int PollMilliseconds = 2000;
    // How soon after a notice the tree is looked at: the notices of one write come together.
    static constexpr int NoticeGatherMilliseconds = 100;
    // How often a stop request is looked for while idle.
    static constexpr int StopCheckMilliseconds = 250;

    WatchLoop(FolderWatch& watch, FolderNotices* notices, std::function<bool()> stopRequested);

    // True when it ended on a stop request, false when the folder went away.
    bool run();

private:
    FolderWatch& m_watch;
    FolderNotices* m_notices;
    std::function<bool()> m_stopRequested;
};
