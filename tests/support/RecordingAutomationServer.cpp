/*
 * Logs every creation and lookup into the shared CallLog, and throws an AutomationError for any
 * call that `failures` scripts to fail; each object it makes gets a reference back to this server.
 */
#include "support/RecordingAutomationServer.h"

#include "support/RecordingAutomationObject.h"

void RecordingAutomationServer::record(const std::string& key, const std::string& entry) {
    m_log.add(entry);
    // The entry is logged before the check, so a call made to fail still shows in the log.
    if (const auto failure = failures.find(key); failure != failures.end())
        throw AutomationError(AutomationError::Kind::Other, failure->second);
}

std::shared_ptr<AutomationObject>
RecordingAutomationServer::createObject(const std::string& progId) {
    record("create", "create " + progId);
    // Pre-increment numbers instances from 1, so the first is project1 and the second project2.
    return std::make_shared<RecordingAutomationObject>(*this,
                                                       "project" + std::to_string(++m_created));
}

std::shared_ptr<AutomationObject>
RecordingAutomationServer::getActiveObject(const std::string& progId) {
    m_log.add("find " + progId);
    if (failures.count("find"))
        throw AutomationError(AutomationError::Kind::NotRunning, failures["find"]);
    if (!runningInstance)
        throw AutomationError(AutomationError::Kind::NotRunning, "Operation unavailable");
    return std::make_shared<RecordingAutomationObject>(*this, "running", *runningInstance);
}
