#pragma once

#include <string>

// A folder tree of files and folders built for one test in a fresh temporary folder, readable
// by every user (so that a test may look at it as another user), removed again with all its
// contents, whatever rights a test took away inside it. Names are relative to the root and may
// hold any bytes but "/" and NUL.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The root, without a closing separator.
    const std::string& root() const { return m_root; }
    std::string path(const std::string& relative) const { return m_root + "/" + relative; }

    void folder(const std::string& relative) const;
    // The folders on the way are made too.
    void file(const std::string& relative, const std::string& content = std::string()) const;
    void link(const std::string& relative, const std::string& target) const;
    void mode(const std::string& relative, unsigned mode) const;

private:
    std::string m_root;
};
