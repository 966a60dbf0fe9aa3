#pragma once

#include "platform/AutomationServer.h"

#include <chrono>
#include <memory>
#include <string>

class ServerConnection;
class ServerEnvironment;

// "MSProject.Application" served by our own project server: createObject hands out one
// tandorel-project-server process from the program's folder for each instance; getActiveObject
// connects to the standing instance's socket (see RuntimeSocket).
//
// A spare process is kept ready: when createObject takes one, the next is started at once and
// makes itself ready (loads its libraries, reads its settings) while the caller works with the
// first, so that the next createObject is answered without waiting for a process to start. Each
// process still serves exactly one instance. The spare is ended by releaseSpare and with this
// object; a client that dies without either takes its processes along (their input closes, and
// on Linux the parent-death signal ends one that is stopped or busy).
//
// Every call waits at most the call timeout (AutomationServer::DefaultCallTimeout unless set);
// a server process that has not answered by then is killed and the call fails.
class ProcessAutomationServer : public AutomationServer {
public:
    static constexpr const char* executableName = "tandorel-project-server";

    explicit ProcessAutomationServer(std::string programFolder,
                                     std::chrono::milliseconds callTimeout = DefaultCallTimeout);
    ~ProcessAutomationServer() override;
    ProcessAutomationServer(const ProcessAutomationServer&) = delete;
    ProcessAutomationServer& operator=(const ProcessAutomationServer&) = delete;

    std::shared_ptr<AutomationObject> createObject(const std::string& progId) override;
    std::shared_ptr<AutomationObject> getActiveObject(const std::string& progId) override;
    void setCallTimeout(std::chrono::milliseconds timeout) override { m_callTimeout = timeout; }
    void releaseSpare() override;
    void keepSpare(bool keep) override { m_keepSpare = keep; }

    // The process id of the spare, -1 when there is none.
    int sparePid() const;

private:
    std::shared_ptr<ServerConnection> start(const std::string& executable);

    std::string m_programFolder;
    std::chrono::milliseconds m_callTimeout;
    std::shared_ptr<ServerConnection> m_spare;
    bool m_keepSpare = true;
    std::unique_ptr<ServerEnvironment> m_environment;
};
