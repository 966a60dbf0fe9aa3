#pragma once

#include <functional>
#include <optional>
#include <string>

// Runs `body` as a user without special rights and returns what it returned: in this process
// when it already runs as such a user, else (the suite runs as root, who may read every folder)
// in a child process that has become the user "nobody". None, with the reason in `why`, when
// neither is possible. `body` must not touch Qt: it may run in a forked child.
std::optional<std::string> runWithoutRootRights(const std::function<std::string()>& body,
                                                std::string& why);
