#pragma once

// SIGTERM and Ctrl+C ask a long-running command (--watch) to end after its current file instead
// of at once; a second one ends it at once, as the signal's own ending. The handling before it
// comes back when it is destroyed. One at a time.
class StopRequest {
public:
    StopRequest();
    ~StopRequest();
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    bool requested() const;

private:
    static void onSignal(int signal);

    void (*m_previousInterrupt)(int) = nullptr;
    void (*m_previousTerminate)(int) = nullptr;
};
