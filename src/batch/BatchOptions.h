#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The arguments of tandorel-batch:
//   tandorel-batch [--printer NAME] [--pause 0-9] [--pdf-folder DIR] [--ext EXT] [--dry-run]
//                  [--force] [--lock-timeout SECONDS] PATH...
class BatchOptions {
public:
    // Bad usage: an unknown option, a value missing or out of range, no path.
    class UsageError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr const char* Usage =
        "usage: tandorel-batch [--printer NAME] [--pause 0-9] [--pdf-folder DIR] [--ext EXT]\n"
        "                      [--dry-run] [--force] [--lock-timeout SECONDS] PATH...\n"
        "Prints every project file given, and every file with the extension (default mpp) in\n"
        "the folders given and their subfolders, through Microsoft Project.\n"
        "--lock-timeout: how long a file waits for the PDF printer while another run uses it\n"
        "(default: until it is free); a file that waited that long fails.\n";

    std::optional<std::string> printer; // none: the system's default printer
    int pause = 5;
    std::string pdfFolder; // empty: the desktop
    std::string extension = "mpp";
    bool dryRun = false;
    bool force = false;
    bool help = false;
    std::optional<double> lockTimeout; // none: wait until the PDF printer is free
    std::vector<std::string> paths;

    // Fails with UsageError.
    static BatchOptions Parse(const std::vector<std::string>& arguments);
};
