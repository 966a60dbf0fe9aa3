#pragma once

#include <string>

// The current user's desktop folder with a separator at its end. Fails when the desktop folder
// can't be found.
std::string DesktopFolder();
