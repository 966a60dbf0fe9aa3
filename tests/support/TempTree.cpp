/*
 * Builds a test's files under a folder that mkdtemp creates in the system temporary directory,
 * with every helper resolving names through path(). The destructor restores folder rights and then
 * removes the whole tree.
 */
#include "support/TempTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

TempTree::TempTree() {
    std::string pattern = (fs::temp_directory_path() / "tandorel-tree-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // rather than the string's own buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("no temporary folder");
    m_root = buffer.data();
    // mkdtemp makes the folder for its owner only; 0755 lets other users read it.
    chmod(m_root.c_str(), 0755);
}

TempTree::~TempTree() {
    std::error_code error;
    // Give every folder its rights back so that everything can go.
    for (auto it = fs::recursive_directory_iterator(
             m_root, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        if (!it->is_symlink() && it->is_directory())
            chmod(it->path().c_str(), 0755);
    // The iterator never visits the root itself, so the root gets its rights back here, before
    // remove_all.
    chmod(m_root.c_str(), 0755);
    fs::remove_all(m_root, error);
}

void TempTree::folder(const std::string& relative) const {
    fs::create_directories(path(relative));
}

void TempTree::file(const std::string& relative, const std::string& content) const {
    const fs::path where = path(relative);
    fs::create_directories(where.parent_path());
    std::ofstream(where, std::ios::binary) << content;
}

void TempTree::link(const std::string& relative, const std::string& target) const {
    const fs::path where = path(relative);
    fs::create_directories(where.parent_path());
    fs::create_symlink(target, where);
}

void TempTree::mode(const std::string& relative, unsigned mode) const {
    chmod(path(relative).c_str(), mode);
}
