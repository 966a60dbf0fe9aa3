/*
 * Checks that only Windows lacks a built-in PDF printer, and that the build system reports Windows
 * exactly when the path separator is a backslash.
 */
#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildSystemTest, OnlyWindowsLacksTheBuiltInPdfPrinter) {
    EXPECT_FALSE(platform::hasBuiltInPdfPrinter(platform::System::Windows));
    EXPECT_TRUE(platform::hasBuiltInPdfPrinter(platform::System::Posix));
}

TEST(BuildSystemTest, AgreesWithThePathSeparator) {
    EXPECT_EQ(platform::buildSystem() == platform::System::Windows,
              platform::pathSeparator() == '\\');
}

} // namespace
