#pragma once

#include "platform/AutomationObject.h"
#include "platform/Failure.h"

#include <chrono>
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
    // How long one call may take before the server counts as stuck. Generous: the longest real
    // call, opening and printing a 5,000-task schedule, takes a few seconds.
    static constexpr std::chrono::seconds DefaultCallTimeout{600};

    virtual ~AutomationServer() = default;
    virtual std::shared_ptr<AutomationObject> createObject(const std::string& progId) = 0;
    virtual std::shared_ptr<AutomationObject> getActiveObject(const std::string& progId) = 0;

    // Sets how long each later call may take. A back end that can end a stuck server (our own
    // server processes) does so after this time and fails the call; others ignore it.
    virtual void setCallTimeout(std::chrono::milliseconds) {}
    // Ends whatever the back end keeps ready for the next createObject (a spare server process).
    // For the end of a print run: nothing is left running once the run is over.
    virtual void releaseSpare() {}
    // Whether createObject starts the next spare (true at first). A run that must keep to one
    // server at a time, such as a folder watch waiting for hours, turns it off.
    virtual void keepSpare(bool) {}
};
