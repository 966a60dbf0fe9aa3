#pragma once

#include "platform/AutomationServer.h"

#include <string>

// "MSProject.Application" served by our own project server: CreateObject starts one
// tandorel-project-server process from the program's folder for each instance; GetActiveObject
// connects to the standing instance's socket (see RuntimeSocket).
class ProcessAutomationServer : public AutomationServer {
public:
    static constexpr const char* executableName = "tandorel-project-server";

    explicit ProcessAutomationServer(std::string programFolder);

    std::shared_ptr<AutomationObject> CreateObject(const std::string& progId) override;
    std::shared_ptr<AutomationObject> GetActiveObject(const std::string& progId) override;

private:
    std::string m_programFolder;
};
