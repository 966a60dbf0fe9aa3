#pragma once

#include "platform/AutomationObject.h"

#include <memory>
#include <string>

class RecordingAutomationServer;

// An object of the recording server: every call is logged as "name.Member(arguments)" with the
// arguments' types, and fails when the server has been told to fail it.
class RecordingAutomationObject : public AutomationObject {
public:
    RecordingAutomationObject(RecordingAutomationServer& server, std::string name,
                              Variant defaultValue = {});
    ~RecordingAutomationObject() override;

    Variant getProperty(const std::string& name) override;
    Variant call(const std::string& member, const std::vector<Variant>& positional,
                 const std::vector<NamedArgument>& named = {}) override;
    Variant defaultValue() override;

    const std::string& name() const { return m_name; }

private:
    RecordingAutomationServer& m_server;
    std::string m_name;
    Variant m_defaultValue;
};
