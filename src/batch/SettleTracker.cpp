/*
 * Keeps, for each path, the signature last seen, when it was first seen and the signature last
 * handed on. A file waits while those two differ, and it is due once it has held still for the
 * settle time. The caller feeds looks through observe or observeOne, takes the due paths and marks
 * each one with handled, and a later change makes the file wait again.
 */
#include "batch/SettleTracker.h"

#include <algorithm>

std::vector<std::string> SettleTracker::observe(const std::map<std::string, Signature>& files,
                                                double now) {
    std::vector<std::string> gone;
    // Paths missing from this look are dropped before the present ones are taken in, with erase
    // giving the next iterator; those still waiting come back as gone.
    for (auto it = m_files.begin(); it != m_files.end();) {
        if (files.count(it->first)) {
            ++it;
            continue;
        }
        if (waits(it->second))
            gone.push_back(it->first);
        it = m_files.erase(it);
    }
    for (const auto& [path, signature] : files)
        observeOne(path, signature, now);
    return gone;
}

bool SettleTracker::observeOne(const std::string& path, const std::optional<Signature>& signature,
                               double now) {
    const auto found = m_files.find(path);
    if (!signature) {
        if (found == m_files.end())
            return false;
        const bool wasWaiting = waits(found->second);
        m_files.erase(found);
        return wasWaiting;
    }
    if (found == m_files.end()) {
        // A new path waits at once, since nothing has been handled yet, and takes the next
        // first-seen number; a path that is forgotten and seen again gets a new number.
        m_files.emplace(path, State{*signature, now, std::nullopt, m_next++});
    } else if (!(found->second.seen == *signature)) {
        found->second.seen = *signature;
        // Any change restarts the settle time; a file that changes back to its handled form stops
        // waiting.
        found->second.since = now;
    }
    return false;
}

std::vector<std::string> SettleTracker::due(double now) const {
    std::vector<std::pair<std::uint64_t, std::string>> found;
    for (const auto& [path, state] : m_files)
        if (waits(state) && now - state.since >= m_settle)
            found.emplace_back(state.order, path);
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    paths.reserve(found.size());
    for (auto& [order, path] : found)
        paths.push_back(std::move(path));
    return paths;
}

std::optional<double> SettleTracker::nextDue(double now) const {
    std::optional<double> next;
    for (const auto& [path, state] : m_files) {
        if (!waits(state))
            continue;
        // Clamped at 0 so a file past its settle time gives no negative wait: with since 10,
        // settle 2 and now 11.4 this gives 0.6.
        const double in = std::max(0.0, state.since + m_settle - now);
        if (!next || in < *next)
            next = in;
    }
    return next;
}

std::vector<std::string> SettleTracker::waiting() const {
    std::vector<std::string> paths;
    for (const auto& [path, state] : m_files)
        if (waits(state))
            paths.push_back(path);
    return paths;
}

void SettleTracker::handled(const std::string& path) {
    if (const auto found = m_files.find(path); found != m_files.end())
        found->second.handled = found->second.seen;
}

void SettleTracker::handleAll() {
    for (auto& [path, state] : m_files)
        state.handled = state.seen;
}

void SettleTracker::forget(const std::string& path) {
    m_files.erase(path);
}
