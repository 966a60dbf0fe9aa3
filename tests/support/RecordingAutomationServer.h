#pragma once

#include "platform/AutomationServer.h"
#include "support/CallLog.h"

#include <map>
#include <optional>
#include <string>

// An automation server that records every call into a CallLog. Created instances are named
// project1, project2, ...; the Application object of projectN is applicationN. A call fails
// with the given description when `failures` holds its key: "create", "find", or
// "object.Member" (for example "application2.FileOpen").
class RecordingAutomationServer : public AutomationServer {
public:
    explicit RecordingAutomationServer(CallLog& log) : m_log(log) {}

    std::map<std::string, std::string> failures;
    // The default property of the running instance; none when nothing runs.
    std::optional<Variant> runningInstance;

    std::shared_ptr<AutomationObject> createObject(const std::string& progId) override;
    std::shared_ptr<AutomationObject> getActiveObject(const std::string& progId) override;

    void setCallTimeout(std::chrono::milliseconds timeout) override { callTimeout = timeout; }
    void releaseSpare() override { ++sparesReleased; }
    // What setCallTimeout set last (none: never called) and how often releaseSpare was called.
    std::optional<std::chrono::milliseconds> callTimeout;
    int sparesReleased = 0;

    int created() const { return m_created; }
    // Logs the call and fails it when told to.
    void record(const std::string& key, const std::string& entry);

private:
    CallLog& m_log;
    int m_created = 0;
};
