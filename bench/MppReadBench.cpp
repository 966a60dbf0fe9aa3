// Reads every .mpp file of the shared corpus (and of its mpp8/ folder of Project 98 files)
// through the readers' entry point and prints each file's reading time (best of several rounds),
// the mean per file of each format version side by side, and the throughput.
// Links the readers alone: nothing of the rendering or the server.
//   bench_mppread [corpus folder]
#include "readers/ScheduleReader.h"
#include "readers/mpp/CompoundFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Runs the work `rounds` times and keeps the shortest; the minimum filters out rounds slowed by
// cold caches or scheduling, and the 1e12 start is replaced by the first round.
double bestMilliseconds(int rounds, const std::function<void()>& work) {
    double best = 1e12;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        // The steady-clock difference converts to fractional milliseconds here, so sub-millisecond
        // reads keep their precision.
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// "MPP8", "MPP9", "MPP12", "MPP14" as the file's CompObj stream names its format.
std::string formatOf(const std::filesystem::path& file) {
    // Any exception from opening the container or reading its stream ends in "other", so files
    // that are not compound files still get a row.
    try {
        const CompoundFile container = CompoundFile::open(file.string());
        const std::vector<std::uint8_t> compObj = container.stream("\x01"
                                                                   "CompObj");
        const std::string text(compObj.begin(), compObj.end());
        // The format is the run of letters and digits right after "MSProject." (10 characters
        // long): "MSProject.MPP9" followed by a non-alphanumeric byte gives "MPP9".
        if (const auto at = text.find("MSProject."); at != std::string::npos) {
            std::string format;
            for (std::size_t i = at + 10;
                 i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])); ++i)
                format += text[i];
            return format;
        }
    } catch (const std::exception&) {
    }
    return "other";
}

} // namespace

int main(int argc, char* argv[]) {
    // TANDOREL_CORPUS_DIR is a build-supplied macro, as the skip message says.
    const std::string folder = argc > 1 ? argv[1] : TANDOREL_CORPUS_DIR;
    // The error_code overloads make a missing or unreadable folder count as false instead of
    // throwing.
    std::error_code missing;
    if (!std::filesystem::is_directory(folder, missing)) {
        std::printf("skipped: the real-file corpus is not at \"%s\"; set the CMake cache variable "
                    "TANDOREL_CORPUS_DIR to its folder, or name a folder of .mpp files\n",
                    folder.c_str());
        // Exits with 0, so an absent corpus is a skip, not a failure.
        return 0;
    }
    std::vector<std::filesystem::path> files;
    // Only these two folders are listed, neither recursively; the mpp8 folder may be absent.
    for (const std::string& each : {folder, folder + "/mpp8"}) {
        if (!std::filesystem::is_directory(each, missing))
            continue;
        for (const auto& entry : std::filesystem::directory_iterator(each))
            if (entry.path().extension() == ".mpp")
                files.push_back(entry.path());
    }
    // The directory iteration order is unspecified; sorting keeps the table in the same order on
    // every run.
    std::sort(files.begin(), files.end());
    // Per format version: files, milliseconds, tasks.
    struct Version {
        int files = 0;
        double milliseconds = 0;
        std::size_t tasks = 0;
        double bytes = 0;
    };
    std::map<std::string, Version> versions;

    double totalRead = 0;
    double totalBytes = 0;
    std::printf("%-44s %-6s %5s %9s %9s\n", "file", "format", "tasks", "KB", "read ms");
    for (const auto& file : files) {
        // Each round reassigns the schedule, so after timing it holds the last round's result,
        // which supplies the task count.
        Schedule schedule;
        const double read =
            bestMilliseconds(20, [&] { schedule = ScheduleReader::read(file.string()); });
        const double kilobytes = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
        totalRead += read;
        totalBytes += kilobytes * 1024.0;
        const std::string format = formatOf(file);
        // The first file of a format default-constructs its zeroed entry.
        Version& version = versions[format];
        ++version.files;
        version.milliseconds += read;
        version.tasks += schedule.tasks.size();
        version.bytes += kilobytes * 1024.0;
        std::printf("%-44s %-6s %5zu %9.1f %9.3f\n", file.filename().c_str(), format.c_str(),
                    schedule.tasks.size(), kilobytes, read);
    }
    std::printf("\n%-8s %5s %12s %14s %12s %8s\n", "format", "files", "ms per file", "us per task",
                "KB per file", "MB/s");
    // Microseconds per task are 1e3 times milliseconds over tasks; MB/s is bytes over 1e3 over
    // milliseconds, e.g. 2,000,000 bytes in 10 ms gives 200.
    for (const auto& [format, version] : versions)
        std::printf("%-8s %5d %12.3f %14.2f %12.1f %8.1f\n", format.c_str(), version.files,
                    version.milliseconds / version.files,
                    version.tasks > 0
                        ? 1e3 * version.milliseconds / static_cast<double>(version.tasks)
                        : 0.0,
                    version.bytes / 1024.0 / version.files,
                    version.milliseconds > 0 ? version.bytes / 1e3 / version.milliseconds : 0.0);
    std::printf("\n");
    // With no files the divisor is 1, so the summary prints 0 instead of dividing by zero.
    const double count = files.empty() ? 1.0 : static_cast<double>(files.size());
    std::printf("%zu files: reading %.3f ms per file, %.1f MB/s\n", files.size(), totalRead / count,
                totalRead > 0 ? totalBytes / 1e3 / totalRead : 0.0);
    return 0;
}
