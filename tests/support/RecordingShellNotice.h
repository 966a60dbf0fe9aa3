/*
 * Logs each associationsChanged call as "shell notice" in the shared CallLog and does nothing
 * else.
 */
#pragma once

#include "platform/ShellNotice.h"
#include "support/CallLog.h"

class RecordingShellNotice : public ShellNotice {
public:
    explicit RecordingShellNotice(CallLog& log) : m_log(log) {}
    void associationsChanged() override { m_log.add("shell notice"); }

private:
    CallLog& m_log;
};
