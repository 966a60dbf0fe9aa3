#pragma once

#include "platform/AutomationObject.h"

#include <memory>
#include <string>
#include <vector>

class ComApartment;
struct IDispatch;

// An automation object of a COM server, reached by late binding through IDispatch: every call
// looks up the member and its named arguments by name, then invokes it.
class ComAutomationObject : public AutomationObject {
public:
    // Takes a reference of its own on `dispatch`.
    ComAutomationObject(IDispatch* dispatch, std::shared_ptr<ComApartment> apartment);
    ~ComAutomationObject() override;
    ComAutomationObject(const ComAutomationObject&) = delete;
    ComAutomationObject& operator=(const ComAutomationObject&) = delete;

    Variant getProperty(const std::string& name) override;
    Variant call(const std::string& member, const std::vector<Variant>& positional,
                 const std::vector<NamedArgument>& named = {}) override;
    Variant defaultValue() override;

    IDispatch* dispatch() const { return m_dispatch; }

private:
    Variant invoke(const std::string& member, unsigned short flags,
                   const std::vector<Variant>& positional, const std::vector<NamedArgument>& named);
    Variant invokeUnchecked(const std::string& member, unsigned short flags,
                            const std::vector<Variant>& positional,
                            const std::vector<NamedArgument>& named);

    IDispatch* m_dispatch;
    std::shared_ptr<ComApartment> m_apartment;
};
