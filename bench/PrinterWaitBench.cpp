// How long tandorel-batch takes to print the four samples to the CUPS test queue (cups-pdf back
// end, scripts/cups-setup) when it waits for the print system after each file, against the
// shortest fixed pause (--pause 0, one second after each file). Runs alternate, several of each.
//   bench_printer_wait [runs]   (runs of each kind, 3 unless given)
#include "platform/PrintQueue.h"
#include "platform/posix/CupsPrintQueue.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// This one queue name is passed to lpstat, to the job listing and to the command's --printer
// argument.
const char* const Queue = "Tandorel-Test-PDF";

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Where the queue's cups-pdf instance writes this user's PDFs, as its configuration says: a queue
// on "cups-pdf:/NAME" reads cups-pdf-NAME.conf, one on "cups-pdf:/" cups-pdf.conf.
fs::path cupsPdfFolder() {
    // The user entry supplies the name and home directory substituted for ${USER} and ${HOME};
    // without it the result is an empty path.
    const passwd* user = ::getpwuid(::getuid());
    if (!user)
        return {};
    std::string device;
    // lpstat -v prints the queue's device URI; the text after "cups-pdf:/" up to whitespace names
    // the instance, e.g. "cups-pdf:/test" selects cups-pdf-test.conf.
    if (FILE* lpstat = ::popen((std::string("lpstat -v ") + Queue).c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, lpstat))
            device += line;
        ::pclose(lpstat);
    }
    const std::size_t uri = device.find("cups-pdf:/");
    std::string instance;
    if (uri != std::string::npos)
        for (std::size_t i = uri + 10;
             i < device.size() && !std::isspace(static_cast<unsigned char>(device[i])); ++i)
            instance += device[i];
    std::string folder = "/var/spool/cups-pdf/${USER}"; // cups-pdf's default
    std::ifstream config(instance.empty() ? "/etc/cups/cups-pdf.conf"
                                          : "/etc/cups/cups-pdf-" + instance + ".conf");
    // Only a line starting with "Out" and then whitespace matches, so longer keys beginning with
    // "Out" and commented lines are skipped; the last match wins, and a missing file leaves the
    // default.
    for (std::string line; std::getline(config, line);)
        if (line.rfind("Out", 0) == 0 && line.size() > 3 &&
            std::isspace(static_cast<unsigned char>(line[3]))) {
            folder = line.substr(line.find_first_not_of(" \t", 3));
            while (!folder.empty() && std::isspace(static_cast<unsigned char>(folder.back())))
                folder.pop_back();
        }
    // Every occurrence of each placeholder is replaced, not just the first.
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"${USER}", user->pw_name}, {"${HOME}", user->pw_dir}})
        for (std::size_t at; (at = folder.find(name)) != std::string::npos;)
            folder.replace(at, name.size(), value);
    return folder;
}

// The jobs whose title holds `stem`, and whether every one has completed.
std::pair<std::size_t, bool> jobsOf(const std::string& stem) {
    std::size_t count = 0;
    bool done = true;
    for (const PrintQueue::Job& job : CupsPrintQueue().jobs(Queue))
        if (job.title.find(stem) != std::string::npos) {
            ++count;
            done = done && job.state == PrintQueue::JobState::Completed;
        }
    return {count, done};
}

// The cups-pdf files of one run, removed; how many there were.
std::size_t removePdfs(const std::string& stem) {
    // The output folder is looked up again on each call, and any file whose name holds the stem is
    // removed.
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(cupsPdfFolder()))
        if (entry.path().filename().string().find(stem) != std::string::npos) {
            fs::remove(entry.path());
            ++count;
        }
    return count;
}

struct Run {
    double seconds = 0;      // until the command ended
    double doneSeconds = 0;  // until every job of the run had completed
    bool doneAtExit = false; // every job completed when the command ended
};

Run runOnce(const fs::path& batch, const fs::path& folder, const std::string& stem,
            const std::string& mode) {
    // Each run gets its own folder and a stem in every copied file name; the stem is what jobsOf
    // and removePdfs search for, keeping runs apart.
    const fs::path plans = folder / stem;
    fs::create_directories(plans);
    for (const auto& entry : fs::directory_iterator(TANDOREL_SOURCE_DIR "/data/Samples")) {
        std::string name = entry.path().filename().string();
        std::replace(name.begin(), name.end(), ' ', '_');
        fs::copy_file(entry.path(), plans / (stem + "-" + name));
    }
    // Both file types of the samples are selected; the command's error output is discarded.
    const std::string command = "'" + batch.string() + "' " + mode + " --printer " + Queue +
                                " --ext xml,mpx '" + plans.string() + "' 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    Run run;
    run.seconds = secondsSince(start);
    if (status != 0) {
        std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
        std::exit(1);
    }
    const auto [count, done] = jobsOf(stem);
    // True only when all four jobs exist and have completed at the instant the command returned.
    run.doneAtExit = count == 4 && done;
    // Polls every 20 ms for at most 120 s; doneSeconds counts from the command's start, so it
    // includes the command's own time, and a timeout just ends the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!jobsOf(stem).second && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    run.doneSeconds = secondsSince(start);
    // One PDF per sample is expected; removing them also keeps them out of later runs' counts.
    if (removePdfs(stem) != 4) {
        std::fprintf(stderr, "not every sample became a PDF of the queue (%s)\n", stem.c_str());
        std::exit(1);
    }
    return run;
}

// Takes a copy so sorting leaves the caller's order intact; for an even count it picks the upper
// middle, index 2 of 4.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    // A zero or non-numeric argument, which atoi turns into 0, still gives one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path folder =
        fs::temp_directory_path() / ("tandorel-bench-wait-" + std::to_string(::getpid()));
    // The commands started through std::system inherit these variables, so anything they keep
    // under the home folder lands in the temporary folder removed at the end.
    fs::create_directories(folder / "home/.config");
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "home/.config").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path batch = fs::absolute(fs::path(argv[0])).parent_path() / "tandorel-batch";
    try {
        // Asking for the queue serves as a presence check; a throw ends the benchmark before any
        // run.
        CupsPrintQueue().printer(Queue);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "no CUPS test queue (scripts/cups-setup): %s\n", e.what());
        return 1;
    }

    std::vector<double> waiting;
    std::vector<double> pausing;
    std::vector<double> pausingDone;
    int waitedDone = 0;
    int pausedDone = 0;
    // Waiting and pausing runs alternate within each pass, so changes in spooler load touch both
    // kinds alike.
    for (int i = 0; i < runs; ++i) {
        const std::string stem =
            "tandorel-bench-" + std::to_string(::getpid()) + "-" + std::to_string(i);
        const Run waited = runOnce(batch, folder, stem + "w", "--wait-for-printer");
        const Run paused = runOnce(batch, folder, stem + "p", "--pause 0");
        waiting.push_back(waited.seconds);
        pausing.push_back(paused.seconds);
        pausingDone.push_back(paused.doneSeconds);
        waitedDone += waited.doneAtExit;
        pausedDone += paused.doneAtExit;
    }
    fs::remove_all(folder);

    std::printf("The four samples to the CUPS queue %s (cups-pdf), %d runs of each, wall time\n",
                Queue, runs);
    std::printf("  run   --wait-for-printer   --pause 0   --pause 0 until its jobs completed\n");
    for (int i = 0; i < runs; ++i)
        std::printf("  %3d   %15.2f s   %7.2f s   %7.2f s\n", i + 1, waiting[i], pausing[i],
                    pausingDone[i]);
    std::printf("median %15.2f s   %7.2f s   %7.2f s\n", median(waiting), median(pausing),
                median(pausingDone));
    std::printf("wait/pause ratio: %.2f (below 1: waiting for the spooler is faster)\n",
                median(waiting) / median(pausing));
    // The paused command may end before its jobs finish, so this ratio sets the waiting command's
    // time against the paused runs measured until their prints completed.
    std::printf("wait/pause ratio, each until its prints were done: %.2f\n",
                median(waiting) / median(pausingDone));
    std::printf("every job completed when the command ended: %d of %d runs   %d of %d runs\n",
                waitedDone, runs, pausedDone, runs);
    return 0;
}
