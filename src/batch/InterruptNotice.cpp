#include "batch/InterruptNotice.h"

#include "platform/StandardError.h"

#include <atomic>
#include <csignal>

namespace {

// Two texts: the handler reads the one `shown` points at while setText writes the other, so the
// handler never meets a text half written.
std::string texts[2];
std::atomic<int> shown{-1};

} // namespace

InterruptNotice::InterruptNotice() {
    std::signal(SIGINT, onInterrupt);
}

InterruptNotice::~InterruptNotice() {
    std::signal(SIGINT, SIG_DFL);
    shown = -1;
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
    // Ends as an uncaught interruption ends, so that the shell sees it as one.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
