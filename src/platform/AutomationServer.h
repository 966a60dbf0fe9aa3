#pragma once

#include "platform/AutomationObject.h"
#include "platform/Failure.h"

#include <memory>
#include <string>

// A failure of an automation call or of finding or creating a server.
class AutomationError : public Failure {
public:
    enum class Kind { Other, NotRegistered, NotRunning };
    AutomationError(Kind kind, const std::string& description)
        : Failure(description), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Creates automation objects by programmatic identifier ("MSProject.Application") or finds the
// running instance. Both fail with an AutomationError, never with an empty object.
class AutomationServer {
public:
    virtual ~AutomationServer() = default;
    virtual std::shared_ptr<AutomationObject> CreateObject(const std::string& progId) = 0;
    virtual std::shared_ptr<AutomationObject> GetActiveObject(const std::string& progId) = 0;
};
