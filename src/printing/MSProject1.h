#pragma once

#include <functional>
#include <memory>
#include <string>

class AutomationObject;
class AutomationServer;

// Everything the program asks of Microsoft Project's automation server: is an instance running,
// warn the user about it, start an instance with one file open read-only.
class MSProject1 {
public:
    static constexpr const char* ProgId = "MSProject.Application";
    // The default property of a genuine running instance.
    static constexpr const char* ExpectedName = "Microsoft Project";
    static constexpr const char* RunningWarning =
        "Project may be open. It is recommended that you close Project first.\r\n\r\n"
        "Would you like to proceed anyway?";

    explicit MSProject1(AutomationServer& server);

    // True only when a running instance can be found and its default property is exactly
    // "Microsoft Project". Every failure on the way counts as false.
    bool IsProjectRunning();
    // True when the print run must not start: Project is running and the user, asked through
    // `proceedAnyway` (true for Yes), declined to go on.
    bool StopForOpenProject(const std::function<bool(const std::string& question)>& proceedAnyway);
    // A new instance holding the file open read-only. Failures go to the caller; an instance
    // created so far is then released without quit.
    std::shared_ptr<AutomationObject> OpenProjectReadOnly(const std::string& path);
    // Ends the spare instance the server may keep ready: the run is over, nothing stays behind.
    void endOfRun();

private:
    AutomationServer& m_server;
};
