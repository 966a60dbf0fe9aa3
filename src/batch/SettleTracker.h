#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Which files of a watched folder are complete: a file is complete once its size and time have
// stayed the same for the settle time, and it is due for printing when it is complete in a form
// that was not printed before. Times are seconds on any steady clock, given by the caller.
class SettleTracker {
public:
    struct Signature {
        std::uintmax_t size = 0;
        std::int64_t modified = 0; // in the file system's own unit
        bool operator==(const Signature&) const = default;
    };

    explicit SettleTracker(double settleSeconds) : m_settle(settleSeconds) {}

    // A look at every file, at `now`. A file no longer there is forgotten; the paths of those
    // that went while they were not yet printed in their last form are returned.
    std::vector<std::string> observe(const std::map<std::string, Signature>& files, double now);
    // A look at one file; none: it is gone. True when it was gone while still due.
    bool observeOne(const std::string& path, const std::optional<Signature>& signature, double now);

    // The files complete and due, in the order they were first seen.
    std::vector<std::string> due(double now) const;
    // Seconds from `now` until the next file not yet complete may be (0 when one is due now);
    // none when no file waits.
    std::optional<double> nextDue(double now) const;
    // The paths not yet printed in their present form.
    std::vector<std::string> waiting() const;

    // The file was handed to the printer in its present form (printed or failed): it is due
    // again only when it changes.
    void handled(const std::string& path);
    // Every file known now counts as handled (files there at the start, left out).
    void handleAll();
    void forget(const std::string& path);

private:
    struct State {
        Signature seen;
        double since = 0;                 // when `seen` was first seen
        std::optional<Signature> handled; // the form last handed to the printer
        std::uint64_t order = 0;
    };
    bool waits(const State& state) const { return state.handled != state.seen; }

    double m_settle;
    std::map<std::string, State> m_files;
    std::uint64_t m_next = 0;
};
