// tandorel-batch --watch under load and at rest: the CPU it takes while it waits 30 s on an empty
// folder, and how it keeps up with many small schedules dropped into the folder at once, against
// a plain tandorel-batch --no-wait of the same files.
//   bench_watch [count] [idle seconds]   (count: files, 1000 unless given; idle: 30)
#include "BenchSchedule.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Passed to posix_spawn so the batch program gets this process's environment.
extern char** environ;

namespace {

// posix_spawn does not search the path, so the program is named by its full path in the build's
// binary folder.
const std::string Batch = TANDOREL_BIN_DIR "/tandorel-batch";

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Starts arguments[0] with the rest as its arguments and sends its standard error to errorLog. The
// char pointers point into the caller's strings, which outlive the call. If the program cannot be
// started, the whole bench exits with status 1.
pid_t spawn(const std::vector<std::string>& arguments, const std::string& errorLog) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The log is created or truncated, so each log holds only its own run.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorLog.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Returns a shell-style code: the exit code when the child exited, otherwise 128 plus the signal,
// so a child killed by SIGTERM (15) gives 143.
int finish(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// User and system CPU seconds of a live process and of its children already waited for.
double cpuSeconds(pid_t pid) {
    // This reads the Linux proc file system, so the process must still be alive and not yet
    // reaped.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name in parentheses may itself hold blanks or parentheses, so splitting starts
    // after the last ')'. at + 2 skips it and the blank after it, leaving the state as fields[0].
    std::size_t at = text.rfind(')');
    std::vector<std::string> fields;
    // The last field has no blank after it: find gives npos, substr takes the rest, and the loop
    // ends.
    for (std::size_t i = at + 2; i < text.size();) {
        const std::size_t space = text.find(' ', i);
        fields.push_back(text.substr(i, space - i));
        if (space == std::string::npos)
            break;
        i = space + 1;
    }
    // Fields from the state on: utime is the 12th, stime 13th, cutime 14th, cstime 15th.
    double ticks = 0;
    // Counted from the state at 0, indexes 11 to 14 are utime, stime, cutime and cstime, all in
    // clock ticks.
    for (int field : {11, 12, 13, 14})
        ticks += std::stod(fields.at(static_cast<std::size_t>(field)));
    // For example, 250 ticks at 100 ticks a second is 2.5 s.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Counts the .pdf entries. A folder that does not exist yet gives 0 through the error code instead
// of throwing, which happens before the watcher has written its first PDF.
std::size_t pdfCount(const fs::path& folder) {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        count += entry.path().extension() == ".pdf";
    return count;
}

} // namespace

int main(int argc, char* argv[]) {
    // atoi gives 0 for text that is not a number, so no files are made.
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 30;
    const fs::path root = fs::temp_directory_path() / ("bench_watch." + std::to_string(getpid()));
    // "in" is watched, "staging" holds the files until they are dropped, and "plain" holds a copy
    // for the run without the watch.
    fs::create_directories(root / "in");
    fs::create_directories(root / "staging");
    fs::create_directories(root / "plain");
    // Each schedule is written once and copied, so both runs print the same files.
    for (int i = 0; i < count; ++i) {
        const std::string name = "plan" + std::to_string(i) + ".xml";
        writeBenchSchedule(root / "staging" / name, 20);
        fs::copy_file(root / "staging" / name, root / "plain" / name);
    }
    const std::string pdf = "Veskari PDF Writer";

    // At rest: an empty folder watched for idleSeconds.
    const pid_t idle = spawn({Batch, "--watch", (root / "in").string(), "--ext", "xml", "--printer",
                              pdf, "--pdf-folder", (root / "idle-pdf").string()},
                             (root / "idle.log").string());
    // The CPU count below starts after this second, leaving start-up out of the idle figure.
    std::this_thread::sleep_for(std::chrono::seconds(1)); // past its start-up
    const double cpuBefore = cpuSeconds(idle);
    const auto idleStart = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    // Read before the kill, because the proc entry goes away once finish reaps the process.
    const double idleCpu = cpuSeconds(idle) - cpuBefore;
    const double idleWall = secondsSince(idleStart);
    // The watched folder is still empty here; the files are only renamed in later, for the second
    // watcher.
    kill(idle, SIGTERM);
    const int idleStatus = finish(idle);

    // Under load: every file renamed into the watched folder at once.
    const pid_t watch =
        spawn({Batch, "--watch", (root / "in").string(), "--ext", "xml", "--no-wait", "--printer",
               pdf, "--pdf-folder", (root / "watch-pdf").string(), "--quiet"},
              (root / "watch.log").string());
    // Gives the second watcher time to start watching before the files arrive.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    for (int i = 0; i < count; ++i) {
        const std::string name = "plan" + std::to_string(i) + ".xml";
        // A rename within one folder tree moves each file in whole in one step, so the watcher
        // never sees a half-written file.
        fs::rename(root / "staging" / name, root / "in" / name);
    }
    // Timing starts after the last rename, so only the time from the last drop to the last PDF is
    // counted.
    const auto dropped = Clock::now();
    // Polls every 20 ms. The one-hour cap stops a stuck watcher from hanging the bench; the figure
    // then shows about 3600 s.
    while (pdfCount(root / "watch-pdf") < static_cast<std::size_t>(count) &&
           secondsSince(dropped) < 3600)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double watchSeconds = secondsSince(dropped);
    // Taken before SIGTERM, while the proc entry still exists.
    const double watchCpu = cpuSeconds(watch);
    kill(watch, SIGTERM);
    const int watchStatus = finish(watch);

    // This time includes the plain run's own start-up, which the watch figure leaves out.
    const auto plainStart = Clock::now();
    const pid_t plain =
        spawn({Batch, "--no-wait", "--quiet", "--ext", "xml", "--printer", pdf, "--pdf-folder",
               (root / "plain-pdf").string(), (root / "plain").string()},
              (root / "plain.log").string());
    const int plainStatus = finish(plain);
    const double plainSeconds = secondsSince(plainStart);

    // For example, 0.3 s of CPU over 30 s of wall time prints 1.000%.
    std::printf("watched folder, idle %d s: CPU %.3f s of %.1f s wall = %.3f%% of one core "
                "(exit %d after SIGTERM)\n",
                idleSeconds, idleCpu, idleWall, 100.0 * idleCpu / idleWall, idleStatus);
    std::printf("%d small files (20 tasks) dropped at once, last drop to last PDF:\n", count);
    std::printf("  tandorel-batch --watch (settle 2 s): %7.2f s  %6.1f files/s  (%zu PDFs, "
                "exit %d)\n",
                watchSeconds, count / watchSeconds, pdfCount(root / "watch-pdf"), watchStatus);
    std::printf("  tandorel-batch --no-wait:            %7.2f s  %6.1f files/s  (%zu PDFs, "
                "exit %d)\n",
                plainSeconds, count / plainSeconds, pdfCount(root / "plain-pdf"), plainStatus);
    // A ratio above 1 means the watch took longer than the plain run.
    std::printf("  watch/plain ratio: %.2f (the watch's own CPU: %.1f s)\n",
                watchSeconds / plainSeconds, watchCpu);
    // Removes the logs together with the PDFs and schedules.
    fs::remove_all(root);
    return 0;
}
