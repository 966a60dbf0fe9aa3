#pragma once

#include "platform/AutomationServer.h"

#include <chrono>
#include <memory>
#include <string>

class ServerConnection;

// "MSProject.Application" served by our own project server: CreateObject hands out one
// tandorel-project-server process from the program's folder for each instance; GetActiveObject
// connects to the standing instance's socket (see RuntimeSocket).
//
// A spare process is kept ready: when CreateObject takes one, the next is started at once and
// makes itself ready (loads its libraries, reads its settings) while the caller works with the
// first, so that the next CreateObject is answered without waiting for a process to start. Each
// process still serves exactly one instance. The spare is ended by ReleaseSpare and with this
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

    std::shared_ptr<AutomationObject> CreateObject(const std::string& progId) override;
    std::shared_ptr<AutomationObject> GetActiveObject(const std::string& progId) override;
    void SetCallTimeout(std::chrono::milliseconds timeout) override { m_callTimeout = timeout; }
    void ReleaseSpare() override;

    // The process id of the spare, -1 when there is none.
    int sparePid() const;

private:
    std::shared_ptr<ServerConnection> start(const std::string& executable);

    std::string m_programFolder;
    std::chrono::milliseconds m_callTimeout;
    std::shared_ptr<ServerConnection> m_spare;
};
