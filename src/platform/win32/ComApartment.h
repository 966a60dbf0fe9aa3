#pragma once

#include <memory>

// COM initialised on this thread as a single-threaded apartment, for as long as a server or any
// object it made is alive. A thread that already has COM (as a Qt GUI thread does) keeps its own.
class ComApartment {
public:
    // Fails with AutomationError when COM cannot be initialised.
    static std::shared_ptr<ComApartment> enter();
    ~ComApartment();

    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    explicit ComApartment(bool mustUninitialize) : m_mustUninitialize(mustUninitialize) {}
    bool m_mustUninitialize;
};
