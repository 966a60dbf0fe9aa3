#pragma once

#include "platform/ShellNotice.h"
#include "support/CallLog.h"

class RecordingShellNotice : public ShellNotice {
public:
    explicit RecordingShellNotice(CallLog& log) : m_log(log) {}
    void AssociationsChanged() override { m_log.add("shell notice"); }

private:
    CallLog& m_log;
};
