// Reads every .mpp file of the shared corpus through the readers' entry point and prints each
// file's reading time (best of several rounds), with the mean per file and the throughput.
// Links the readers alone: nothing of the rendering or the server.
//   bench_mppread [corpus folder]
#include "readers/ScheduleReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

double bestMilliseconds(int rounds, const std::function<void()>& work) {
    double best = 1e12;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

} // namespace

int main(int argc, char* argv[]) {
    const std::string folder = argc > 1 ? argv[1] : TANDOREL_CORPUS_DIR;
    std::error_code missing;
    if (!std::filesystem::is_directory(folder, missing)) {
        std::printf("skipped: the real-file corpus is not at \"%s\"; set the CMake cache variable "
                    "TANDOREL_CORPUS_DIR to its folder, or name a folder of .mpp files\n",
                    folder.c_str());
        return 0;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".mpp")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    double totalRead = 0;
    double totalBytes = 0;
    std::printf("%-40s %5s %9s %9s\n", "file", "tasks", "KB", "read ms");
    for (const auto& file : files) {
        Schedule schedule;
        const double read =
            bestMilliseconds(20, [&] { schedule = ScheduleReader::read(file.string()); });
        const double kilobytes = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
        totalRead += read;
        totalBytes += kilobytes * 1024.0;
        std::printf("%-40s %5zu %9.1f %9.3f\n", file.filename().c_str(), schedule.tasks.size(),
                    kilobytes, read);
    }
    const double count = files.empty() ? 1.0 : static_cast<double>(files.size());
    std::printf("%zu files: reading %.3f ms per file, %.1f MB/s\n", files.size(), totalRead / count,
                totalRead > 0 ? totalBytes / 1e3 / totalRead : 0.0);
    return 0;
}
