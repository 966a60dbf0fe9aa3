// How long the substitute project server takes for a print run's calls on one file, from creating
// the instance to the end of quit, printing a 500-task schedule to the PDF printer; then 20 such
// files in a row (the run's own pauses are not part of this: it makes none).
#include "platform/AutomationServer.h"
#include "platform/KeyValueStore.h"
#include "platform/PlatformServices.h"

#include "BenchSchedule.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

double printOne(AutomationServer& server, KeyValueStore& store, const std::string& file,
                const std::string& pdf) {
    const auto begin = std::chrono::steady_clock::now();
    auto instance = server.CreateObject("MSProject.Application");
    auto application = instance->GetProperty("Application").toObject();
    application->Call("FileOpen", {}, {{"name", file}, {"ReadOnly", true}});
    application->Call("FilePrintSetup", {"Veskari PDF Writer"});
    store.WriteStrings("Software\\Veskari PDF Writer",
                       {{"OutputFile", pdf}, {"BypassSaveAs", "1"}});
    std::vector<Variant> args(10, Variant::omitted());
    args.emplace_back(false);
    application->Call("FilePrint", args);
    instance->Call("quit", {std::int16_t(0)});
    application.reset();
    instance.reset();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

} // namespace

int main(int, char* argv[]) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("tandorel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    const std::string programFolder =
        std::filesystem::absolute(std::filesystem::path(argv[0])).parent_path().string();
    auto server = platform::createAutomationServer(programFolder);
    auto store = platform::createKeyValueStore();

    const auto file = folder / "plan-500.xml";
    writeBenchSchedule(file, 500);
    const double first = printOne(*server, *store, file.string(), (folder / "one.pdf").string());
    std::printf("one file, 500 tasks, CreateObject to end of quit: %.3f s (PDF %ju bytes)\n", first,
                static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "one.pdf")));

    double total = 0;
    for (int i = 1; i <= 20; ++i)
        total += printOne(*server, *store, file.string(),
                          (folder / ("run-" + std::to_string(i) + ".pdf")).string());
    std::printf("20 files, 500 tasks each: %.3f s in all, %.3f s a file\n", total, total / 20);
    std::filesystem::remove_all(folder);
    return 0;
}
