#include "batch/InterruptNotice.h"

#include "batch/RunReport.h"
#include "platform/StandardError.h"

#include <atomic>
#include <csignal>

namespace {

// Two texts: the handler reads the one `shown` points at while setText writes the other, so the
// handler never meets a text half written.
std::string texts[2];
std::atomic<int> shown{-1};
// The same for the report's line for the file under way, and the report it goes to.
std::string reportLines[2];
std::atomic<int> reportShown{-1};
std::atomic<RunReport*> report{nullptr};

} // namespace

InterruptNotice::InterruptNotice() {
    std::signal(SIGINT, onInterrupt);
}

InterruptNotice::~InterruptNotice() {
    std::signal(SIGINT, SIG_DFL);
    shown = -1;
    reportShown = -1;
    report = nullptr;
}

void InterruptNotice::setReportLine(RunReport* to, const std::string& line) {
    if (!to || line.empty()) {
        reportShown = -1;
        return;
    }
    const int next = reportShown.load() == 0 ? 1 : 0;
    reportLines[next] = line;
    report = to;
    reportShown = next;
}

void InterruptNotice::setText(const std::string& text) {
    const int next = shown.load() == 0 ? 1 : 0;
    texts[next] = text;
    shown = next;
}

void InterruptNotice::onInterrupt(int signal) {
    const int current = shown.load();
    if (current >= 0)
        platform::writeStandardErrorRaw(texts[current].data(), texts[current].size());
    if (const int line = reportShown.load(); line >= 0 && report.load())
        report.load()->writeRaw(reportLines[line]);
    // Ends as an uncaught interruption ends, so that the shell sees it as one.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
