#pragma once

#include "app/Launcher.h"

// The desktop's handler (the web browser, the file manager), without waiting for it.
class DesktopLauncher : public Launcher {
public:
    void openAddress(const QString& address) override;
};
