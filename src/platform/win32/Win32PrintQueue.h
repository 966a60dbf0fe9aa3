#pragma once

#include "platform/PrintQueue.h"

// The Windows spooler's view of a printer and of this user's jobs on it (OpenPrinter, GetPrinter
// at level 2, EnumJobs at level 1). Each question runs on a thread of its own and is given up
// after `timeoutSeconds`, so a spooler that hangs costs at most that.
class Win32PrintQueue : public PrintQueue {
public:
    explicit Win32PrintQueue(double timeoutSeconds = 10);

    Printer printer(const std::string& name) override;
    std::vector<Job> jobs(const std::string& name) override;

    // The spooler's printer status bits (PRINTER_STATUS_*) and attributes (PRINTER_ATTRIBUTE_*)
    // as a state and IPP-like reasons ("paused", "media-empty-error", "offline-report", ...).
    static Printer printerFromStatus(unsigned long status, unsigned long attributes);
    // A job's status bits (JOB_STATUS_*) as its state.
    static JobState jobStateFromStatus(unsigned long status);

private:
    double m_timeoutSeconds;
};
