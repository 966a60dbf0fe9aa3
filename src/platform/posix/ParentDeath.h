#pragma once

// A child process that must not outlive the process that started it (an automation server
// whose client is gone, killed or crashed, has no one left to serve).
class ParentDeath {
public:
    // Asks the system to kill this process when the thread that started it ends (Linux:
    // PR_SET_PDEATHSIG with SIGKILL, which also ends a stopped process). Elsewhere nothing
    // happens: such a process still ends when its input closes. False when it could not be set.
    static bool endWithParent();
};
