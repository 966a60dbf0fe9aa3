#pragma once

#include "platform/ShellNotice.h"

// The shell's change notice through SHChangeNotify.
class Win32ShellNotice : public ShellNotice {
public:
    void associationsChanged() override;
};
