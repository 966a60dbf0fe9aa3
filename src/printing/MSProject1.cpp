/*
 * Wraps an automation server for three jobs: checking for a running instance under ProgId whose
 * default value is ExpectedName, asking the caller whether to go on when one runs, and opening a
 * file read-only in a new instance through its Application object.
 */
#include "printing/MSProject1.h"

#include "platform/AutomationServer.h"

MSProject1::MSProject1(AutomationServer& server) : m_server(server) {}

bool MSProject1::IsProjectRunning() {
    try {
        const std::shared_ptr<AutomationObject> running = m_server.getActiveObject(ProgId);
        if (!running)
            return false;
        const Variant name = running->defaultValue();
        return name.type() == Variant::Type::Text && name.toText() == ExpectedName;
    } catch (...) {
        return false;
    }
}

bool MSProject1::StopForOpenProject(
    const std::function<bool(const std::string& question)>& proceedAnyway) {
    if (!IsProjectRunning())
        return false;
    // True means stop: an instance is running and the caller declined RunningWarning.
    return !proceedAnyway(RunningWarning);
}

void MSProject1::endOfRun() {
    m_server.releaseSpare();
}

std::shared_ptr<AutomationObject> MSProject1::OpenProjectReadOnly(const std::string& path) {
    std::shared_ptr<AutomationObject> instance = m_server.createObject(ProgId);
    if (!instance)
        throw AutomationError(AutomationError::Kind::Other,
                              std::string("Could not create ") + ProgId);
    const std::shared_ptr<AutomationObject> application =
        instance->getProperty("Application").toObject();
    if (!application)
        throw Failure("Object variable or With block variable not set");
    // FileOpen gets its arguments by name, with the file path and ReadOnly set.
    application->call("FileOpen", {}, {{"name", path}, {"ReadOnly", true}});
    return instance;
}
