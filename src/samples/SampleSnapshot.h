#pragma once

#include <functional>
#include <string>
#include <vector>

// The record of the sample files kept under "Snapshot": their full paths, joined with "|" and
// scrambled with SampleKey. Paths are UTF-8 and scrambled byte by byte.
class SampleSnapshot {
public:
    static constexpr const char* SettingName = "Snapshot";
    static constexpr const char* FolderName = "Samples";
    static constexpr char Separator = '|';
    using Yield = std::function<void()>;

    // The sample folder beside the program.
    static std::string Folder(const std::string& programFolder);
    // The names of the files in a folder (no subfolders, no hidden files), sorted by name; none
    // when the folder does not exist. Throws Failure when it exists but cannot be read.
    static std::vector<std::string> FileNames(const std::string& folder);
    // The value to store for these names of files in the sample folder; empty for no names.
    static std::string Record(const std::string& programFolder,
                              const std::vector<std::string>& names, const Yield& yield = {});
    // The paths a stored value holds, in their order; none for an empty value.
    static std::vector<std::string> Paths(const std::string& stored, const Yield& yield = {});
};
