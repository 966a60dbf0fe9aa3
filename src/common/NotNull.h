#pragma once

#include <cstddef>
#include <stdexcept>

// A pointer that is never null: it has no default, refuses nullptr where the compiler can see it
// and a null pointer where it cannot. A struct of them cannot be built with one left out.
template <class T> class NotNull {
public:
    NotNull(T* pointer) : m_pointer(pointer) { // NOLINT(google-explicit-constructor)
        if (!pointer)
            throw std::invalid_argument("a required service is missing");
    }
    NotNull(std::nullptr_t) = delete;

    T* get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    T& operator*() const { return *m_pointer; }
    operator T*() const { return m_pointer; } // NOLINT(google-explicit-constructor)

private:
    T* m_pointer;
};
