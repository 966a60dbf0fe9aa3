#pragma once

#include "batch/SettleTracker.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class FolderNotices;

// The watched folder of tandorel-batch --watch, without its event loop: each look at the folder
// tree (after a change notice, when a waiting file may have settled, and now and then as a
// safety net) finds the project files, and every file that has settled and was not printed in
// its present form is handed to `print`, one at a time. Times are seconds on a steady clock,
// given by the caller (WatchLoop, or a test).
class FolderWatch {
public:
    struct Parts {
        std::string root;
        std::vector<std::string> extensions; // "*" for every file
        double settleSeconds = 2;
        bool newOnly = false;
        // Folders inside the tree that are not looked into (where inputs are moved to).
        std::vector<std::string> excluded;
        // Prints the file (a path under the root, as found); returns when it is done.
        std::function<void(const std::string& path)> print;
        // A file that went away, or could not be read, before it was printed.
        std::function<void(const std::string& path, const std::string& reason)> lost;
        // Asked between files: true ends the look early.
        std::function<bool()> stopRequested;
        FolderNotices* notices = nullptr; // none: looks only
    };

    explicit FolderWatch(Parts parts);

    // The first look: the files there now are printed once settled, or left out with newOnly.
    // False when the root is not a folder that can be read.
    bool start(double now);

    // Looks at the whole tree, then prints every file that is due, checking each once more
    // just before. `now` is asked again after each file. Returns the seconds until a waiting
    // file may be due; none when nothing waits.
    std::optional<double> look(const std::function<double()>& now);

    // False once the root is gone or is no longer a folder.
    bool rootThere() const { return m_rootThere; }

    // Every project file under the root now, with its size and time; the folders seen go to
    // `folders` when given.
    std::map<std::string, SettleTracker::Signature> scan(std::vector<std::string>* folders);

    // The file's size and time now; none when it is gone or not a plain file.
    static std::optional<SettleTracker::Signature> signatureOf(const std::string& path);

private:
    bool wanted(const std::string& name) const;

    Parts m_parts;
    SettleTracker m_tracker;
    bool m_rootThere = true;
};
