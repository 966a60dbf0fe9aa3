#pragma once

#include "platform/AutomationServer.h"

#include <memory>
#include <string>

class ComApartment;

// Automation servers registered with COM, by programmatic identifier: a new instance from a local
// or in-process server, or the running instance from the running object table.
class ComAutomationServer : public AutomationServer {
public:
    ComAutomationServer();

    std::shared_ptr<AutomationObject> createObject(const std::string& progId) override;
    std::shared_ptr<AutomationObject> getActiveObject(const std::string& progId) override;

private:
    std::shared_ptr<ComApartment> m_apartment;
};
