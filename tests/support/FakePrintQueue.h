#pragma once

#include "platform/Failure.h"
#include "platform/PrintQueue.h"
#include "support/CallLog.h"

#include <functional>
#include <string>
#include <vector>

// A job as a test writes it.
inline PrintQueue::Job job(int id, PrintQueue::JobState state) {
    return PrintQueue::Job{id, state, "plan.mpp"};
}

// A print queue as a test sets it: one printer's state and this user's jobs on it. `beforeEach`
// runs at the start of every call, so that a test can move the queue on as time passes or as
// prints are made; `unanswered` makes every call fail as a print system that does not answer.
// Each call is logged as "queue printer NAME" or "queue jobs NAME".
class FakePrintQueue : public PrintQueue {
public:
    explicit FakePrintQueue(CallLog& log) : m_log(log) {}

    Printer state;
    std::vector<Job> queued;
    std::string unanswered;
    std::function<void()> beforeEach;

    Printer printer(const std::string& name) override {
        call("printer", name);
        return state;
    }
    std::vector<Job> jobs(const std::string& name) override {
        call("jobs", name);
        return queued;
    }

    // A job of the next number, as a print sends it.
    void submit(JobState jobState = JobState::Pending) {
        queued.push_back(job(queued.empty() ? 100 : queued.back().id + 1, jobState));
    }

private:
    void call(const std::string& what, const std::string& name) {
        m_log.add("queue " + what + " " + name);
        if (beforeEach)
            beforeEach();
        if (!unanswered.empty())
            throw Failure(unanswered);
    }

    CallLog& m_log;
};
