// Reads every .mpp file of the shared corpus and prints each file's reading time beside the time
// the server takes to print that file's Gantt chart to the PDF printer, in one run (best of
// several rounds each). Goal: reading under 5 % of printing.
//   bench_mppread [corpus folder]
#include "projectserver/GanttPrinter.h"
#include "projectserver/mpp/MppReader.h"

#include <QGuiApplication>
#include <QTemporaryDir>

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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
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

    QTemporaryDir output;
    double totalRead = 0;
    double totalPrint = 0;
    double worstShare = 0;
    std::printf("%-40s %5s %9s %10s %7s\n", "file", "tasks", "read ms", "print ms", "read %");
    for (const auto& file : files) {
        Schedule schedule;
        const double read =
            bestMilliseconds(20, [&] { schedule = MppReader::read(file.string()); });
        const std::string pdf = output.filePath("chart.pdf").toStdString();
        const double print = bestMilliseconds(
            3, [&] { GanttPrinter::printPdf(schedule, file.string(), pdf, PrintSettings{}); });
        const double share = 100.0 * read / print;
        totalRead += read;
        totalPrint += print;
        worstShare = std::max(worstShare, share);
        std::printf("%-40s %5zu %9.3f %10.2f %6.2f%%\n", file.filename().c_str(),
                    schedule.tasks.size(), read, print, share);
    }
    const double count = files.empty() ? 1.0 : static_cast<double>(files.size());
    std::printf("%zu files: reading %.3f ms per file, printing %.2f ms per file; reading is "
                "%.2f %% of printing on average, %.2f %% at most (goal < 5 %%)\n",
                files.size(), totalRead / count, totalPrint / count, 100.0 * totalRead / totalPrint,
                worstShare);
    return 0;
}
