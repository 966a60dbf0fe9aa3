// How fast tandorel-batch --no-wait turns a folder tree of schedules into PDF files, against the
// floor: the same files read, laid out and painted to PDF inside one process with the server's
// own classes. Also the time a file takes without --no-wait, and the peak memory of one server
// process.
//   bench_batch [count]   (count: files, 200 unless given)
#include "gantt/GanttPrinter.h"
#include "platform/AutomationServer.h"
#include "platform/KeyValueStore.h"
#include "platform/PlatformServices.h"
#include "readers/ScheduleReader.h"

#include "BenchSchedule.h"

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the command and returns its wall time; fails the benchmark when the command failed.
double runCommand(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double took = secondsSince(start);
    if (status != 0) {
        std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
        std::exit(1);
    }
    return took;
}

std::size_t pdfCount(const fs::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        count += entry.path().extension() == ".pdf";
    return count;
}

// One server instance opening and printing one file, alone: its peak resident memory in KiB.
long serverPeakKilobytes(const std::string& programFolder, const std::string& file,
                         const std::string& pdf) {
    auto server = platform::createAutomationServer(programFolder);
    auto store = platform::createKeyValueStore();
    auto instance = server->createObject("MSProject.Application");
    auto application = instance->getProperty("Application").toObject();
    application->call("FileOpen", {}, {{"name", file}, {"ReadOnly", true}});
    application->call("FilePrintSetup", {"Veskari PDF Writer"});
    store->writeStrings("Software\\Veskari PDF Writer",
                        {{"OutputFile", pdf}, {"BypassSaveAs", "1"}});
    std::vector<Variant> args(10, Variant::omitted());
    args.emplace_back(false);
    application->call("FilePrint", args);
    instance->call("quit", {std::int16_t(0)});
    application.reset();
    instance.reset(); // waits for the process to end
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[]) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const fs::path folder =
        fs::temp_directory_path() / ("tandorel-bench-batch-" + std::to_string(::getpid()));
    fs::create_directories(folder / "home/.config");
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "home/.config").c_str(), 1);
    QGuiApplication application(argc, argv);
    const fs::path programFolder = fs::absolute(fs::path(argv[0])).parent_path();
    const std::string batch = (programFolder / "tandorel-batch").string();

    // The tree: ten folders of copies of one 500-task schedule.
    const fs::path schedule = folder / "plan-500.xml";
    writeBenchSchedule(schedule, 500);
    std::vector<fs::path> files;
    for (int i = 0; i < count; ++i) {
        const fs::path sub = folder / "plans" / ("part-" + std::to_string(i % 10));
        fs::create_directories(sub);
        files.push_back(sub / ("plan-" + std::to_string(i) + ".xml"));
        fs::copy_file(schedule, files.back());
    }

    const long peak = serverPeakKilobytes(programFolder.string(), schedule.string(),
                                          (folder / "one.pdf").string());

    // The floor: the same files, read, laid out and painted to PDF in this process.
    fs::create_directories(folder / "floor");
    const auto floorStart = std::chrono::steady_clock::now();
    for (const fs::path& file : files)
        GanttPrinter::printPdf(ScheduleReader::read(file.string()), file.string(),
                               (folder / "floor" / file.stem()).string() + ".pdf", PrintSettings{});
    const double floorSeconds = secondsSince(floorStart);

    const std::string quiet = " 2>/dev/null";
    const double batchSeconds = runCommand(
        "'" + batch + "' --no-wait --printer 'Veskari PDF Writer' --ext xml --pdf-folder '" +
        (folder / "out").string() + "' '" + (folder / "plans").string() + "'" + quiet);
    if (pdfCount(folder / "out") != files.size() || pdfCount(folder / "floor") != files.size()) {
        std::fprintf(stderr, "not every file became a PDF\n");
        return 1;
    }

    // Without --no-wait, at the shortest pause, a few files are enough to show the waits.
    const int waited = std::min(count, 3);
    std::string waitedFiles;
    for (int i = 0; i < waited; ++i)
        waitedFiles += " '" + files[static_cast<std::size_t>(i)].string() + "'";
    const double waitedSeconds =
        runCommand("'" + batch + "' --pause 0 --printer 'Veskari PDF Writer' --pdf-folder '" +
                   (folder / "waited").string() + "'" + waitedFiles + quiet);

    const double batchRate = count / batchSeconds;
    const double floorRate = count / floorSeconds;
    std::printf("%d files of 500 tasks (Project XML, %ju bytes each) to the PDF printer\n", count,
                static_cast<std::uintmax_t>(fs::file_size(schedule)));
    std::printf("floor, one process:          %7.2f files/s (%.3f s a file)\n", floorRate,
                floorSeconds / count);
    std::printf("tandorel-batch --no-wait:    %7.2f files/s (%.3f s a file)\n", batchRate,
                batchSeconds / count);
    std::printf("tandorel-batch --pause 0:    %7.2f files/s (%.3f s a file, %d files)\n",
                waited / waitedSeconds, waitedSeconds / waited, waited);
    std::printf("peak resident memory of one server process: %.1f MiB\n", peak / 1024.0);
    std::printf("batch/floor ratio: %.2f\n", floorRate / batchRate);
    fs::remove_all(folder);
    return 0;
}
