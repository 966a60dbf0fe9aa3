// How long the substitute project server takes for a print run's calls on one file, from creating
// the instance to the end of quit, printing a 500-task schedule to the PDF printer; then 20 such
// files in a row, with the spare instance kept ready and without it (the run's own pauses are not
// part of this: it makes none). Then the longest single call for a 5,000-task schedule and for
// each file named on the command line, beside the default call timeout.
//
//     bench_projectserver [FILE...]
#include "platform/AutomationServer.h"
#include "platform/KeyValueStore.h"
#include "platform/PlatformServices.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

void writeSchedule(const std::filesystem::path& file, int tasks) {
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Project xmlns=\"http://schemas.microsoft.com/project\">\n"
           "<Title>Benchmark schedule</Title><MinutesPerDay>480</MinutesPerDay>\n<Tasks>\n"
           "<Task><UID>0</UID><ID>0</ID><Name>Benchmark</Name><OutlineLevel>0</OutlineLevel>"
           "<Summary>1</Summary></Task>\n";
    for (int i = 1; i <= tasks; ++i) {
        const int day = 1 + (i * 7) % 150;
        const int month = 1 + day / 28;
        const int dom = 1 + day % 28;
        char start[32], finish[32];
        std::snprintf(start, sizeof start, "2025-%02d-%02dT08:00:00", month, dom);
        std::snprintf(finish, sizeof finish, "2025-%02d-%02dT17:00:00", month,
                      std::min(28, dom + 2));
        const bool summary = i % 10 == 1;
        out << "<Task><UID>" << i << "</UID><ID>" << i << "</ID><Name>Work package " << i
            << "</Name><OutlineLevel>" << (summary ? 1 : 2) << "</OutlineLevel><Summary>" << summary
            << "</Summary><Milestone>" << (i % 25 == 0) << "</Milestone><Start>" << start
            << "</Start><Finish>" << finish << "</Finish><Duration>PT24H0M0S</Duration>"
            << "<PercentComplete>" << (i * 13) % 101 << "</PercentComplete>";
        if (i > 1 && !summary)
            out << "<PredecessorLink><PredecessorUID>" << i - 1
                << "</PredecessorUID><Type>1</Type></PredecessorLink>";
        out << "</Task>\n";
    }
    out << "</Tasks>\n</Project>\n";
}

// The seconds from CreateObject to the end of quit; `longest` gets the longest single call.
double printOne(AutomationServer& server, KeyValueStore& store, const std::string& file,
                const std::string& pdf, double* longest = nullptr, double* create = nullptr) {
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
    timed([&] { instance = server.CreateObject("MSProject.Application"); });
    if (create)
        *create += std::chrono::duration<double>(Clock::now() - creating).count();
    auto application = instance->GetProperty("Application").toObject();
    timed([&] { application->Call("FileOpen", {}, {{"name", file}, {"ReadOnly", true}}); });
    application->Call("FilePrintSetup", {"Veskari PDF Writer"});
    store.WriteStrings("Software\\Veskari PDF Writer",
                       {{"OutputFile", pdf}, {"BypassSaveAs", "1"}});
    std::vector<Variant> args(10, Variant::omitted());
    args.emplace_back(false);
    timed([&] { application->Call("FilePrint", args); });
    timed([&] { instance->Call("quit", {std::int16_t(0)}); });
    application.reset();
    instance.reset();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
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
    writeSchedule(file, 500);
    const double first = printOne(*server, *store, file.string(), (folder / "one.pdf").string());
    std::printf("one file, 500 tasks, CreateObject to end of quit: %.3f s (PDF %ju bytes)\n", first,
                static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "one.pdf")));

    double warm = 0;
    double warmCreate = 0;
    for (int i = 1; i <= 20; ++i)
        warm += printOne(*server, *store, file.string(),
                         (folder / ("warm-" + std::to_string(i) + ".pdf")).string(), nullptr,
                         &warmCreate);
    double cold = 0;
    double coldCreate = 0;
    for (int i = 1; i <= 20; ++i) {
        server->ReleaseSpare(); // every instance starts its own process, as without a spare
        cold += printOne(*server, *store, file.string(),
                         (folder / ("cold-" + std::to_string(i) + ".pdf")).string(), nullptr,
                         &coldCreate);
    }
    std::printf("20 files, 500 tasks each: with a spare instance %.3f s a file, without %.3f s a "
                "file (%.2fx)\n",
                warm / 20, cold / 20, cold / warm);
    std::printf("CreateObject alone: with a spare instance %.4f s, without %.4f s (%.1fx)\n",
                warmCreate / 20, coldCreate / 20, coldCreate / warmCreate);

    const auto large = folder / "plan-5000.xml";
    writeSchedule(large, 5000);
    std::vector<std::string> files{large.string()};
    for (int i = 1; i < argc; ++i)
        files.emplace_back(argv[i]);
    for (const std::string& each : files) {
        double longest = 0;
        const double whole =
            printOne(*server, *store, each, (folder / "large.pdf").string(), &longest);
        std::printf("%s (%ju bytes): %.3f s in all, longest call %.3f s; call timeout %lld s\n",
                    each.c_str(), static_cast<std::uintmax_t>(std::filesystem::file_size(each)),
                    whole, longest,
                    static_cast<long long>(AutomationServer::DefaultCallTimeout.count()));
    }
    server->ReleaseSpare();
    std::filesystem::remove_all(folder);
    return 0;
}
