#pragma once

#include "platform/Variant.h"

#include <string>
#include <vector>

struct NamedArgument {
    std::string name;
    Variant value;
};

// An object of an automation server, reached by member name (late binding). Every call fails
// with an AutomationError carrying the server's description. Releasing the last reference
// releases the object.
class AutomationObject {
public:
    virtual ~AutomationObject() = default;

    virtual Variant getProperty(const std::string& name) = 0;
    // Calls a member: named arguments by name, positional ones in order.
    virtual Variant call(const std::string& member, const std::vector<Variant>& positional,
                         const std::vector<NamedArgument>& named = {}) = 0;
    // The object's default property (dispatch identifier 0), read with no arguments.
    virtual Variant defaultValue() = 0;
};
