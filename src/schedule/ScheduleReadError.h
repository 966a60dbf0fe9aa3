#pragma once

#include "platform/Failure.h"

#include <string>

// A project file that cannot be read: the description names the file and the reason.
class ScheduleReadError : public Failure {
public:
    ScheduleReadError(const std::string& fileName, const std::string& reason)
        : Failure("Cannot open \"" + fileName + "\": " + reason), m_reason(reason) {}
    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
};
