/*
 * Checks only that announcing changed file associations throws nothing.
 */
#include "platform/PlatformServices.h"
#include "platform/ShellNotice.h"

#include <gtest/gtest.h>

TEST(Win32ShellNoticeTest, SendsTheNoticeWithoutItems) {
    EXPECT_NO_THROW(platform::createShellNotice()->associationsChanged());
}
