/*
 * A fake automation object that reports every property read, call and default-value read to its
 * server, each under a key and a fuller description. It returns empty Variants, with two
 * exceptions: the "Application" property, which returns a fresh sibling object, and the default
 * value given at construction.
 */
#include "support/RecordingAutomationObject.h"

#include "support/RecordingAutomationServer.h"

RecordingAutomationObject::RecordingAutomationObject(RecordingAutomationServer& server,
                                                     std::string name, Variant defaultValue)
    : m_server(server), m_name(std::move(name)), m_defaultValue(std::move(defaultValue)) {}

RecordingAutomationObject::~RecordingAutomationObject() = default;

Variant RecordingAutomationObject::getProperty(const std::string& name) {
    // For property reads the key and the description are the same text.
    m_server.record(m_name + "." + name, m_name + "." + name);
    if (name != "Application")
        return {};
    // A new reference at every read, as a real server hands out: a caller that lets it go too
    // early calls into a released object, which the sanitizers see.
    std::string application = m_name;
    // The first seven characters, the length of "project", become "application", e.g. "project1"
    // turns into "application1".
    application.replace(0, std::string("project").size(), "application");
    return Variant(std::shared_ptr<AutomationObject>(
        std::make_shared<RecordingAutomationObject>(m_server, application)));
}

Variant RecordingAutomationObject::call(const std::string& member,
                                        const std::vector<Variant>& positional,
                                        const std::vector<NamedArgument>& named) {
    // Positional arguments come first, then named ones as name:=value, all joined by ", ". So a
    // call "Open" on "project" with one positional X and a named ReadOnly Y is recorded as
    // "project.Open(X, ReadOnly:=Y)", with X and Y as describe() gives them.
    std::string arguments;
    for (const Variant& value : positional)
        arguments += (arguments.empty() ? "" : ", ") + value.describe();
    for (const NamedArgument& argument : named)
        arguments +=
            (arguments.empty() ? "" : ", ") + argument.name + ":=" + argument.value.describe();
    m_server.record(m_name + "." + member, m_name + "." + member + "(" + arguments + ")");
    return {};
}

Variant RecordingAutomationObject::defaultValue() {
    // Logged under the key "NAME.[default]"; it returns the value the object was built with.
    m_server.record(m_name + ".[default]", m_name + ".[default]");
    return m_defaultValue;
}
