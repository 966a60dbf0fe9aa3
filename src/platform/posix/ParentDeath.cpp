/*
 * On Linux, asks for SIGKILL here when the parent ends; elsewhere it reports success.
 */
#include "platform/posix/ParentDeath.h"

#include <csignal>

#ifdef __linux__
#include <sys/prctl.h>
#endif

bool ParentDeath::endWithParent() {
#ifdef __linux__
    return ::prctl(PR_SET_PDEATHSIG, SIGKILL) == 0;
#else
    return true;
#endif
}
