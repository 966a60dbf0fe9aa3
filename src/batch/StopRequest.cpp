/*
 * Turns SIGINT or SIGTERM into a file-wide flag that requested reads and each constructor clears;
 * the destructor restores the earlier handlers, or the default where installing failed.
 */
#include "batch/StopRequest.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> stopRequested{false};

} // namespace

StopRequest::StopRequest() {
    stopRequested = false;
    m_previousInterrupt = std::signal(SIGINT, onSignal);
    m_previousTerminate = std::signal(SIGTERM, onSignal);
}

StopRequest::~StopRequest() {
    std::signal(SIGINT, m_previousInterrupt == SIG_ERR ? SIG_DFL : m_previousInterrupt);
    std::signal(SIGTERM, m_previousTerminate == SIG_ERR ? SIG_DFL : m_previousTerminate);
}

bool StopRequest::requested() const {
    return stopRequested.load();
}

void StopRequest::onSignal(int signal) {
    // A second signal ends the process as that signal would, through default handling and raise.
    if (stopRequested.exchange(true)) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    std::signal(signal, onSignal);
}
