// How long the substitute project server takes for a print run's calls on one file, from creating
// the instance to the end of quit, printing a 500-task schedule to the PDF printer; then 20 such
// files in a row (the run's own pauses are not part of this: it makes none). The same schedule with
// resources, 500 assignments, 200 more links of every type with lags and leads, and a calendar
// with exceptions is timed beside it. Then the largest file of the corpus and a 5,000-task
// schedule, the sizes the readers' limits must leave alone. Last, the reading and printing of
// the full schedule alone, in this process, in wall and processor time: the part of the figures
// that the chart's layout and painting make, steadier on a busy machine.
// With the spare instance kept ready and without it, and the longest single call beside the
// default call timeout.
//   bench_projectserver [corpus folder]
#include "gantt/GanttPrinter.h"
#include "platform/AutomationServer.h"
#include "platform/KeyValueStore.h"
#include "platform/PlatformServices.h"
#include "readers/ScheduleReader.h"

#include "BenchSchedule.h"

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// The seconds from createObject to the end of quit; `longest` gets the longest single call and
// `create` adds createObject's own time.
double printOne(AutomationServer& server, KeyValueStore& store, const std::string& file,
                const std::string& pdf, double* longest = nullptr, double* create = nullptr,
                const std::string& view = {}) {
    using Clock = std::chrono::steady_clock;
    const auto begin = Clock::now();
    auto timed = [&](const std::function<void()>& call) {
        const auto start = Clock::now();
        call();
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        if (longest && took > *longest)
            *longest = took;
    };
    std::shared_ptr<AutomationObject> instance;
    const auto creating = Clock::now();
    timed([&] { instance = server.createObject("MSProject.Application"); });
    if (create)
        *create += std::chrono::duration<double>(Clock::now() - creating).count();
    auto application = instance->getProperty("Application").toObject();
    timed([&] { application->call("FileOpen", {}, {{"name", file}, {"ReadOnly", true}}); });
    application->call("FilePrintSetup", {"Veskari PDF Writer"});
    store.writeStrings("Software\\Veskari PDF Writer",
                       {{"OutputFile", pdf}, {"BypassSaveAs", "1"}});
    if (!view.empty())
        application->call("ViewApply", {}, {{"Name", view}});
    std::vector<Variant> args(10, Variant::omitted());
    args.emplace_back(false);
    timed([&] { application->call("FilePrint", args); });
    timed([&] { instance->call("quit", {std::int16_t(0)}); });
    application.reset();
    instance.reset();
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The largest file of the folder; empty when there is none.
std::filesystem::path largestFile(const std::string& folder) {
    std::error_code error;
    std::filesystem::path largest;
    std::uintmax_t size = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error) && entry.file_size(error) > size) {
            size = entry.file_size(error);
            largest = entry.path();
        }
    return largest;
}

// Best of a few prints of one file, in seconds.
double bestOf(int rounds, AutomationServer& server, KeyValueStore& store, const std::string& file,
              const std::string& pdf, double* longest) {
    double best = 1e12;
    for (int round = 0; round < rounds; ++round)
        best = std::min(best, printOne(server, store, file, pdf, longest));
    return best;
}

} // namespace

int main(int argc, char* argv[]) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tandorel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    const std::string programFolder =
        std::filesystem::absolute(std::filesystem::path(argv[0])).parent_path().string();
    auto server = platform::createAutomationServer(programFolder);
    auto store = platform::createKeyValueStore();

    const auto file = folder / "plan-500.xml";
    writeBenchSchedule(file, 500, false);
    const double first = printOne(*server, *store, file.string(), (folder / "one.pdf").string());
    std::printf("one file, 500 tasks, CreateObject to end of quit: %.3f s (PDF %ju bytes)\n", first,
                static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "one.pdf")));

    const auto full = folder / "plan-500-resources.xml";
    writeBenchSchedule(full, 500, true);
    double total = 0;
    double totalFull = 0;
    for (int i = 1; i <= 20; ++i) {
        total += printOne(*server, *store, file.string(),
                          (folder / ("run-" + std::to_string(i) + ".pdf")).string());
        totalFull += printOne(*server, *store, full.string(),
                              (folder / ("full-" + std::to_string(i) + ".pdf")).string());
    }
    std::printf("20 files, 500 tasks each: %.3f s in all, %.3f s a file\n", total, total / 20);

    double warm = 0;
    double warmCreate = 0;
    for (int i = 1; i <= 20; ++i)
        warm += printOne(*server, *store, file.string(),
                         (folder / ("warm-" + std::to_string(i) + ".pdf")).string(), nullptr,
                         &warmCreate);
    double cold = 0;
    double coldCreate = 0;
    for (int i = 1; i <= 20; ++i) {
        server->releaseSpare(); // every instance starts its own process, as without a spare
        cold += printOne(*server, *store, file.string(),
                         (folder / ("cold-" + std::to_string(i) + ".pdf")).string(), nullptr,
                         &coldCreate);
    }
    std::printf("20 files, 500 tasks each: with a spare instance %.3f s a file, without %.3f s a "
                "file (%.2fx)\n",
                warm / 20, cold / 20, cold / warm);
    std::printf("CreateObject alone: with a spare instance %.4f s, without %.4f s (%.1fx)\n",
                warmCreate / 20, coldCreate / 20, coldCreate / warmCreate);
    std::printf("20 files, 500 tasks, 500 assignments, 200 more links, calendar: %.3f s in all, "
                "%.3f s a file (%.2f times the plain file)\n",
                totalFull, totalFull / 20, totalFull / total);

    const std::string corpus = argc > 1 ? argv[1] : TANDOREL_CORPUS_DIR;
    if (const auto largest = largestFile(corpus); !largest.empty()) {
        double longest = 0;
        const double seconds = bestOf(3, *server, *store, largest.string(),
                                      (folder / "largest.pdf").string(), &longest);
        std::printf(
            "largest corpus file, %s (%ju bytes): %.3f s, longest call %.3f s (PDF %ju bytes)\n",
            largest.filename().c_str(),
            static_cast<std::uintmax_t>(std::filesystem::file_size(largest)), seconds, longest,
            static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "largest.pdf")));
    } else {
        std::printf("largest corpus file: no corpus at \"%s\"\n", corpus.c_str());
    }
    const auto big = folder / "plan-5000.xml";
    writeBenchSchedule(big, 5000, false);
    double longest = 0;
    const double seconds =
        bestOf(3, *server, *store, big.string(), (folder / "big.pdf").string(), &longest);
    std::printf("one file, 5,000 tasks: %.3f s, longest call %.3f s (PDF %ju bytes); call timeout "
                "%lld s\n",
                seconds, longest,
                static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "big.pdf")),
                static_cast<long long>(AutomationServer::DefaultCallTimeout.count()));

    // The views side by side, through the server: a 500-task schedule with baselines, slack,
    // critical tasks, deadlines and a status date, 10 files in each view.
    const auto status = folder / "plan-500-status.xml";
    writeBenchSchedule(status, 500, true, true);
    double viewSeconds[3] = {};
    const char* const views[3] = {"Gantt Chart", "Tracking Gantt", "Detail Gantt"};
    for (int round = 0; round < 10; ++round)
        for (int v = 0; v < 3; ++v)
            viewSeconds[v] += printOne(*server, *store, status.string(),
                                       (folder / ("view-" + std::to_string(v) + ".pdf")).string(),
                                       nullptr, nullptr, views[v]);
    std::printf("views, 500 tasks with baselines, through the server, a file: Gantt Chart %.3f s, "
                "Tracking Gantt %.3f s (%.2fx), Detail Gantt %.3f s (%.2fx)\n",
                viewSeconds[0] / 10, viewSeconds[1] / 10, viewSeconds[1] / viewSeconds[0],
                viewSeconds[2] / 10, viewSeconds[2] / viewSeconds[0]);
    server->releaseSpare();

    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const auto wallBegin = std::chrono::steady_clock::now();
    const std::clock_t cpuBegin = std::clock();
    int pages = 0;
    for (int i = 0; i < 20; ++i)
        pages = GanttPrinter::printPdf(ScheduleReader::read(full.string()), full.string(),
                                       (folder / "direct.pdf").string(), PrintSettings{});
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin).count();
    const double cpu = static_cast<double>(std::clock() - cpuBegin) / CLOCKS_PER_SEC;
    std::printf("read and print alone, in process: %.1f ms a file, %.1f ms of processor time "
                "(%d pages)\n",
                wall / 20 * 1000, cpu / 20 * 1000, pages);

    // The same for each view, on the schedule with baselines: processor time a file.
    double viewCpu[3] = {};
    for (int v = 0; v < 3; ++v) {
        PrintSettings settings;
        settings.view = static_cast<GanttView>(v);
        const std::clock_t begin = std::clock();
        for (int i = 0; i < 20; ++i)
            GanttPrinter::printPdf(ScheduleReader::read(status.string()), status.string(),
                                   (folder / "direct-view.pdf").string(), settings);
        viewCpu[v] = static_cast<double>(std::clock() - begin) / CLOCKS_PER_SEC / 20 * 1000;
    }
    std::printf("views, read and print alone, in process, processor time a file: Gantt Chart "
                "%.1f ms, Tracking Gantt %.1f ms (%.2fx), Detail Gantt %.1f ms (%.2fx)\n",
                viewCpu[0], viewCpu[1], viewCpu[1] / viewCpu[0], viewCpu[2],
                viewCpu[2] / viewCpu[0]);
    std::filesystem::remove_all(folder);
    return 0;
}
