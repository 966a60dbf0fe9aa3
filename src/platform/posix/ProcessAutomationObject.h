/*
 * Declares the client-side proxy for one server object. The shared connection stays alive as long
 * as any of its objects does, and the id names the object in every request.
 */
#pragma once

#include "platform/AutomationObject.h"

#include <nlohmann/json.hpp>

#include <memory>

class ServerConnection;

// An object of a project server, reached over its connection by id (0: the application).
class ProcessAutomationObject : public AutomationObject {
public:
    ProcessAutomationObject(std::shared_ptr<ServerConnection> connection, int id);

    Variant getProperty(const std::string& name) override;
    Variant call(const std::string& member, const std::vector<Variant>& positional,
                 const std::vector<NamedArgument>& named = {}) override;
    Variant defaultValue() override;

    int id() const { return m_id; }
    // Compared by address in encode, to tell whether an argument belongs to this same connection.
    const ServerConnection* connection() const { return m_connection.get(); }

private:
    Variant decode(const nlohmann::json& value);

    std::shared_ptr<ServerConnection> m_connection;
    int m_id;
};
