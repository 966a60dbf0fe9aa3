#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a piece of work in a forked child under bounds, so that a test can show that a hostile
// input costs bounded time and memory without risking the test run: the child's address space
// may grow only by a given amount beyond what it has at the fork (an allocation past that fails
// in the child), and it is killed when it has not finished by a deadline. Reports what the work
// returned and how much the child's peak resident size grew while it ran.
class BoundedChild {
public:
    struct Outcome {
        bool finished = false;   // the work returned, in time and without crashing
        std::string description; // what the work returned, or how the child ended
        long peakGrowthKiB = 0;  // growth of the peak resident size during the work
    };

    static Outcome run(const std::function<std::string()>& work, long addressSpaceMiB,
                       unsigned deadlineSeconds) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return {false, "no pipe", 0};
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0)
            return {false, "no fork", 0};
        if (child == 0) {
            ::close(pipeEnds[0]);
            ::alarm(deadlineSeconds);
            rlimit limit{};
            const rlim_t grant = static_cast<rlim_t>(addressSpaceMiB) << 20;
            limit.rlim_cur = limit.rlim_max = addressSpaceNow() + grant;
            ::setrlimit(RLIMIT_AS, &limit);
            const long before = peakKiB();
            std::string description;
            try {
                description = work();
            } catch (const std::exception& error) {
                description = std::string("exception: ") + error.what();
            }
            const std::string report = std::to_string(peakKiB() - before) + "\n" + description;
            writeAll(pipeEnds[1], report);
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        std::string report;
        char chunk[4096];
        for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) != 0;) {
            if (got > 0)
                report.append(chunk, static_cast<std::size_t>(got));
            else if (errno != EINTR)
                break;
        }
        ::close(pipeEnds[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        Outcome outcome;
        if (WIFSIGNALED(status)) {
            outcome.description =
                WTERMSIG(status) == SIGALRM
                    ? "not finished within " + std::to_string(deadlineSeconds) + " s"
                    : "killed by signal " + std::to_string(WTERMSIG(status));
            return outcome;
        }
        const auto newline = report.find('\n');
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || newline == std::string::npos) {
            outcome.description = "the child failed";
            return outcome;
        }
        outcome.finished = true;
        outcome.peakGrowthKiB = std::atol(report.substr(0, newline).c_str());
        outcome.description = report.substr(newline + 1);
        return outcome;
    }

private:
    static long peakKiB() {
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    // The address space the process has now, in bytes (sanitizers reserve much of it up front).
    static rlim_t addressSpaceNow() {
        unsigned long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%lu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
    }

    static void writeAll(int fd, const std::string& text) {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                return;
            done += static_cast<std::size_t>(wrote);
        }
    }
};
