#pragma once

#include "platform/ShellNotice.h"

// The shell of a POSIX desktop has no change notice to send: nothing is done.
class PosixShellNotice : public ShellNotice {
public:
    void associationsChanged() override {}
};
