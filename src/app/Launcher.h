#pragma once

#include <QString>

// Opens an address with the system's handler for it.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual void openAddress(const QString& address) = 0;
};
