/*
 * Stands on the client side for one object of a project server. Each property read, call or
 * default-value request becomes one JSON request carrying this object's id, sent through the
 * shared connection. The answer's value is decoded back into a Variant, with object ids turned
 * into new objects on the same connection. Conversion failures are rethrown as AutomationError, so
 * callers see one kind of error.
 */
#include "platform/posix/ProcessAutomationObject.h"

#include "platform/AutomationServer.h"
#include "platform/posix/JsonVariant.h"
#include "platform/posix/ServerConnection.h"

#include <algorithm>
#include <cctype>

using nlohmann::json;

ProcessAutomationObject::ProcessAutomationObject(std::shared_ptr<ServerConnection> connection,
                                                 int id)
    : m_connection(std::move(connection)), m_id(id) {}

namespace {

// Objects inside a value are sent by id, so one from another connection, or one that is not a
// process object at all, is refused: its id would mean nothing to this server.
json encode(const Variant& value, const ServerConnection* connection) {
    return JsonVariant::encode(value, [connection](const AutomationObject& object) {
        const auto* remote = dynamic_cast<const ProcessAutomationObject*>(&object);
        if (!remote || remote->connection() != connection)
            throw AutomationError(AutomationError::Kind::Other,
                                  "An object of another server cannot be passed to this one");
        return remote->id();
    });
}

// Folds letters to lower case byte by byte; the unsigned char cast keeps tolower defined for bytes
// above 127.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

Variant ProcessAutomationObject::decode(const json& value) {
    try {
        return JsonVariant::decode(value, [this](int id) { return m_connection->object(id); });
    } catch (const AutomationError&) {
        throw;
    } catch (const Failure& failure) {
        throw AutomationError(AutomationError::Kind::Other, failure.what());
    }
}

Variant ProcessAutomationObject::getProperty(const std::string& name) {
    return decode(m_connection->exchange({{"op", "get"}, {"object", m_id}, {"member", name}},
                                         "the property " + name));
}

Variant ProcessAutomationObject::call(const std::string& member,
                                      const std::vector<Variant>& positional,
                                      const std::vector<NamedArgument>& named) {
    json args = json::array();
    json namedArgs = json::array();
    try {
        for (const auto& v : positional)
            args.push_back(encode(v, m_connection.get()));
        for (const auto& n : named)
            namedArgs.push_back(json::array({n.name, encode(n.value, m_connection.get())}));
    } catch (const AutomationError&) {
        throw;
    } catch (const Failure& failure) {
        throw AutomationError(AutomationError::Kind::Other, failure.what());
    }
    const json result = m_connection->exchange({{"op", "call"},
                                                {"object", m_id},
                                                {"member", member},
                                                {"args", args},
                                                {"named", namedArgs}},
                                               member);
    // A call of quit in any letter case, e.g. "Quit", marks the connection once its answer has
    // arrived, so later calls fail at once instead of writing to a server that is ending. A failed
    // exchange throws before this line and leaves the mark unset.
    if (lower(member) == "quit")
        m_connection->markQuit();
    return decode(result);
}

Variant ProcessAutomationObject::defaultValue() {
    return decode(
        m_connection->exchange({{"op", "default"}, {"object", m_id}}, "the default property"));
}
