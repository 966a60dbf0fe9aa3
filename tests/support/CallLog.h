#pragma once

#include <string>
#include <vector>

// One ordered record of what the fakes were asked, shared by all of them in a test so that the
// order across automation, store, files, waits and host shows.
class CallLog {
public:
    std::vector<std::string> entries;
    void add(std::string entry) { entries.push_back(std::move(entry)); }
    void clear() { entries.clear(); }
};
