#pragma once

#include "platform/PrintQueue.h"

// The CUPS scheduler's view of a queue, through libcups (IPP to the local scheduler or the one
// the user's client.conf names). Each call opens its own connection with a deadline, so a
// scheduler that stops answering costs at most `timeoutSeconds`.
class CupsPrintQueue : public PrintQueue {
public:
    explicit CupsPrintQueue(double timeoutSeconds = DefaultTimeoutSeconds);

    Printer printer(const std::string& name) override;
    std::vector<Job> jobs(const std::string& name) override;

    static constexpr double DefaultTimeoutSeconds = 10;

private:
    double m_timeoutSeconds;
};
