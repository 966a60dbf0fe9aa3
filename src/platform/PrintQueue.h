#pragma once

#include <string>
#include <vector>

// The print system's view of one printer and of this user's jobs on it: CUPS through libcups,
// the Windows spooler through its API. Names are UTF-8. Every call has a deadline; a call the
// print system does not answer in time, or answers with an error, fails with Failure.
class PrintQueue {
public:
    virtual ~PrintQueue() = default;

    enum class PrinterState { Idle, Processing, Stopped };
    struct Printer {
        PrinterState state = PrinterState::Idle;
        bool acceptingJobs = true;
        // The reasons the printer gives for its state, as IPP keywords ("paused",
        // "media-empty-error", "offline-report", ...); none when all is well.
        std::vector<std::string> reasons;
        // The print system's own words for the state ("Paused", "Rejecting Jobs"); may be empty.
        std::string message;
    };

    enum class JobState { Pending, Held, Processing, Stopped, Canceled, Aborted, Completed };
    struct Job {
        int id = 0;
        JobState state = JobState::Pending;
        std::string title; // the document's name as the print gave it
    };

    // The printer's state. Fails when there is no such printer.
    virtual Printer printer(const std::string& name) = 0;
    // This user's jobs on the printer, oldest first, the finished ones too for as long as the
    // print system keeps them (CUPS keeps a history; the Windows spooler drops a job once it
    // has printed).
    virtual std::vector<Job> jobs(const std::string& name) = 0;

    static const char* stateName(PrinterState state);
    static const char* stateName(JobState state);
};
