#pragma once

#include <stdexcept>
#include <string>

// A failure of a statement; its description is what the error report shows.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& description) : std::runtime_error(description) {}
};
