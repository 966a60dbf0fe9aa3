/*
 * Checks that the platform's shell notice exists and that telling it twice of changed associations
 * throws nothing.
 */
#include "platform/ShellNotice.h"
#include "platform/PlatformServices.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellNoticeTest, ThePlatformsNoticeCanBeSentRepeatedly) {
    const std::unique_ptr<ShellNotice> notice = platform::createShellNotice();
    ASSERT_NE(notice, nullptr);
    EXPECT_NO_THROW(notice->associationsChanged());
    EXPECT_NO_THROW(notice->associationsChanged());
}

} // namespace
