#pragma once

#include <functional>
#include <string>
#include <vector>

class FileSystem;

// The record of the sample files kept under "Snapshot": their full paths, joined with "|" and
// scrambled with SampleKey. Paths are UTF-8 and scrambled byte by byte.
class SampleSnapshot {
public:
    static constexpr const char* SettingName = "Snapshot";
    static constexpr const char* FolderName = "Samples";
    static constexpr char Separator = '|';
    using Yield = std::function<void()>;

    // The sample folder beside the program.
    static std::string folder(const std::string& programFolder);
    // The names of the files in a folder that ListFiles gives for "*.*", in its order: hidden
    // files too, no subfolders; none when the folder is missing, unreadable or not a folder.
    static std::vector<std::string> fileNames(FileSystem& files, const std::string& folder);
    // The value to store for these names of files in the sample folder; empty for no names.
    static std::string record(const std::string& programFolder,
                              const std::vector<std::string>& names, const Yield& yield = {});
    // The paths a stored value holds, in their order; none for an empty value.
    static std::vector<std::string> paths(const std::string& stored, const Yield& yield = {});
};
