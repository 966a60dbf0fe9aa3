#pragma once

#include <memory>

class ComBusyRetryFilter;

// COM initialised on this thread as a single-threaded apartment, with the busy-server retry
// filter, for as long as a server or any object it made is alive; one per thread, shared. A
// thread that already has COM (as a Qt GUI thread does) keeps its own initialisation.
class ComApartment {
public:
    // Fails with AutomationError when COM cannot be initialised.
    static std::shared_ptr<ComApartment> enter();
    ~ComApartment();

    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    ComApartment(bool mustUninitialize, ComBusyRetryFilter* filter)
        : m_mustUninitialize(mustUninitialize), m_filter(filter) {}

    bool m_mustUninitialize;
    ComBusyRetryFilter* m_filter;
};
