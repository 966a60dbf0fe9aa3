#pragma once

#include "platform/ShellNotice.h"

// SHChangeNotify with "file associations have changed" (SHCNE_ASSOCCHANGED), flags 0, no items.
class Win32ShellNotice : public ShellNotice {
public:
    void AssociationsChanged() override;
};
