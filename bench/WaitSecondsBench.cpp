// Processor time used by a real five-second wait, as a share of the wall time it lasts.
#include "qtservices/EventLoopWaiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>

namespace {

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    EventLoopWaiter waiter;
    QElapsedTimer wall;
    const double before = processorSeconds();
    wall.start();
    waiter.WaitSeconds(5.0);
    const double wallSeconds = wall.nsecsElapsed() / 1e9;
    const double used = processorSeconds() - before;
    std::printf(
        "WaitSeconds(5): wall %.3f s, processor %.4f s, %.3f %% of wall time (goal < 2 %%)\n",
        wallSeconds, used, 100.0 * used / wallSeconds);
    return 0;
}
