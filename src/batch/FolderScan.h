#pragma once

#include <string>
#include <vector>

// The files with an extension in a folder and all its subfolders, as "Add All Project Files In
// Folder" finds them: the folder first, then its subfolders level by level; in each folder its
// files by name. "*" takes every file; names beginning with "~" are passed over; a folder
// reached twice (through a link) is scanned once.
class FolderScan {
public:
    static std::vector<std::string> Files(const std::string& folder, const std::string& extension);
};
