/*
 * One log per process; clear also restarts the instance numbers and drops the pending failure.
 */
#include "CallLog.h"

CallLog& CallLog::instance() {
    static CallLog log;
    return log;
}

void CallLog::add(const std::string& line) {
    m_text += line;
    m_text += '\n';
}

void CallLog::clear() {
    m_text.clear();
    m_instances = 0;
    m_pending = {};
}
