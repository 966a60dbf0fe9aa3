/*
 * An in-memory FileSystem for tests, built up by calls to folder, file and root and then read
 * through the FileSystem overrides. Each entry lives in one map under its normalized key, holding
 * its attributes and its children's names in the order they were added. add creates any missing
 * parent folders on the way, so a single file call can build a whole branch. failListing and
 * failAttributes register paths on which SubFolders or Attributes then throw. Every SubFolders
 * call is recorded in listed, failed ones included.
 */
#pragma once

#include "platform/FileSystem.h"
#include "platform/Wildcard.h"

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// A file system in memory, for what a real one here can't show: folders with any Windows
// attributes (hidden + system), drive roots in Windows notation, listing failures of every kind,
// and attribute reads that fail. Entries keep the order they were made in. Paths use the given
// separator; a closing separator is ignored, except in a root ("/", "C:\").
class MemoryFileSystem : public FileSystem {
public:
    explicit MemoryFileSystem(char separator = '/') : m_separator(separator) {}

    // The Directory bit is always set, so a caller can pass Hidden | System alone and still get a
    // folder.
    void folder(const std::string& path, std::uint32_t attributes = Directory) {
        add(path, attributes | Directory);
    }
    // The Directory bit is cleared, so a file never shows up in SubFolders, whatever attributes it
    // is given.
    void file(const std::string& path, std::uint32_t attributes = Archive) {
        add(path, attributes & ~std::uint32_t(Directory));
    }
    // Unlike folder, a root gets no parent, and registering it in m_roots makes key keep its
    // closing separator from then on.
    void root(const std::string& path, std::uint32_t attributes = Directory) {
        m_nodes[key(path)].attributes = attributes | Directory;
        m_roots.insert(key(path));
    }
    // Only SubFolders reports this failure; ListFiles on the same path still answers.
    void failListing(const std::string& path, FileSystemError::Kind kind) {
        m_failures[key(path)] = kind;
    }
    // Reading this path's attributes is a failure (not an answer of "none").
    void failAttributes(const std::string& path) { m_brokenAttributes.insert(key(path)); }

    // The broken-path check comes before the lookup, so a path registered with failAttributes
    // throws even if it was never added; an unknown path gives nullopt.
    std::optional<std::uint32_t> Attributes(const std::string& path) override {
        if (m_brokenAttributes.count(key(path)))
            throw std::runtime_error("Device unavailable");
        const auto node = m_nodes.find(key(path));
        if (node == m_nodes.end())
            return std::nullopt;
        return node->second.attributes;
    }
    // A missing folder gives an empty list here, where SubFolders throws. Only non-folders whose
    // names match the wildcard are returned, in the order they were added.
    std::vector<Entry> ListFiles(const std::string& folder, const std::string& pattern) override {
        std::vector<Entry> files;
        const auto node = m_nodes.find(key(folder));
        if (node == m_nodes.end())
            return files;
        for (const std::string& name : node->second.children) {
            const Node& child = m_nodes.at(join(key(folder), name));
            if (!(child.attributes & Directory) && matchesWildcard(name, pattern))
                files.push_back({name, child.attributes});
        }
        return files;
    }
    // The folder is recorded before any check, so listed also shows calls that then throw. A
    // registered failure wins over the entry's existence.
    std::vector<Entry> SubFolders(const std::string& folder) override {
        listed.push_back(key(folder));
        const auto failure = m_failures.find(key(folder));
        if (failure != m_failures.end())
            throw FileSystemError(failure->second, "Listing failed");
        const auto node = m_nodes.find(key(folder));
        if (node == m_nodes.end())
            throw FileSystemError(FileSystemError::Kind::AccessDeniedOrNotFound, "Path not found");
        std::vector<Entry> folders;
        for (const std::string& name : node->second.children) {
            const Node& child = m_nodes.at(join(key(folder), name));
            if (child.attributes & Directory)
                folders.push_back({name, child.attributes});
        }
        return folders;
    }
    // Only paths passed to root count; a parent that add created on its own is never a root.
    bool IsRootFolder(const std::string& folder) override { return m_roots.count(key(folder)); }
    // True only for an existing entry without the Directory bit.
    bool canOpenForQuery(const std::string& path) override {
        const auto node = m_nodes.find(key(path));
        return node != m_nodes.end() && !(node->second.attributes & Directory);
    }
    // Erases whatever entry sits under the key, file or folder, and reports whether there was one.
    bool DeleteFile(const std::string& path) override { return m_nodes.erase(key(path)) > 0; }
    // Turns DeleteFile's false into a Failure.
    void ForceDeleteFile(const std::string& path) override {
        if (!DeleteFile(path))
            throw Failure("File not found");
    }
    bool moveFile(const std::string&, const std::string&) override { return false; }
    // The identity is the normalized key itself, so "/a/" and "/a" give the same answer.
    std::optional<std::string> folderIdentity(const std::string& folder) override {
        if (!m_nodes.count(key(folder)))
            return std::nullopt;
        return key(folder);
    }

    // Tests read this to check which folders were walked, and in what order.
    std::vector<std::string> listed; // folders whose subfolders were asked for, in order

private:
    struct Node {
        std::uint32_t attributes = 0;
        std::vector<std::string> children;
    };

    // Trims closing separators unless the text is a registered root, then gives a bare drive its
    // separator back. With '/', "/a/b//" becomes "/a/b" and "/" stays as it is (a single character
    // is never trimmed). With '\', "C:\" is trimmed to "C:" and becomes "C:\" again.
    std::string key(const std::string& path) const {
        std::string k = path;
        while (k.size() > 1 && k.back() == m_separator && !m_roots.count(k))
            k.pop_back();
        if (!k.empty() && k.back() == ':')
            k += m_separator;
        return k;
    }
    // Adds a separator only when the folder does not already end in one, so "/" plus "a" is "/a"
    // and "/x" plus "a" is "/x/a". The folder must not be empty.
    std::string join(const std::string& folder, const std::string& name) const {
        return folder.back() == m_separator ? folder + name : folder + m_separator + name;
    }
    // Splits at the last separator. For "/a/b", cut is 2, the parent "/a/" normalizes to "/a", and
    // the child's name is "b".
    void add(const std::string& path, std::uint32_t attributes) {
        const std::string k = key(path);
        const std::size_t cut = k.rfind(m_separator);
        std::string parent = k.substr(0, cut + 1);
        parent = key(parent);
        // A path that is its own parent, such as "/" or "C:\", is not added here; root does that.
        if (parent == k)
            return;
        // Missing ancestors are created as plain folders, recursively, so file("/a/b/c.mpp") also
        // makes /a and /a/b.
        if (!m_nodes.count(parent))
            folder(parent);
        m_nodes[parent].children.push_back(k.substr(cut + 1));
        m_nodes[k].attributes = attributes;
    }

    char m_separator;
    std::map<std::string, Node> m_nodes;
    std::set<std::string> m_roots;
    std::map<std::string, FileSystemError::Kind> m_failures;
    std::set<std::string> m_brokenAttributes;
};
