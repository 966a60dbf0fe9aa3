// Reads every .mpp file of the shared corpus and prints the time each read takes (best of
// several rounds) and the total. Printing is measured by the server's own benchmark; this one
// gives the reading side of the "reading under 5 % of printing" goal.
//   bench_mppread [corpus folder]
#include "projectserver/mpp/MppReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    const std::string folder = argc > 1 ? argv[1] : TANDOREL_SHARED_DIR "/corpus";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".mpp")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    constexpr int Rounds = 20;
    double total = 0;
    double slowest = 0;
    for (const auto& file : files) {
        double best = 1e9;
        std::size_t tasks = 0;
        for (int round = 0; round < Rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            const Schedule schedule = MppReader::Read(file.string());
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - start;
            best = std::min(best, took.count());
            tasks = schedule.tasks.size();
        }
        total += best;
        slowest = std::max(slowest, best);
        std::printf("%-45s %4zu tasks %8.3f ms\n", file.filename().c_str(), tasks, best);
    }
    std::printf("read %zu files: %.3f ms per file on average, slowest %.3f ms\n", files.size(),
                files.empty() ? 0.0 : total / static_cast<double>(files.size()), slowest);
    return 0;
}
