// The Windows tests' runner: COM for the whole run on this thread (the test server's running
// object lives in it), and a closing line "N passed, N failed".
#include "platform/win32/WindowsApi.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(hr)) {
        std::printf("COM cannot be initialised (0x%08lX)\n0 passed, 1 failed\n",
                    static_cast<unsigned long>(hr));
        return 1;
    }
    const int status = RUN_ALL_TESTS();
    CoUninitialize();
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    std::printf("%d passed, %d failed", unit.successful_test_count(), unit.failed_test_count());
    if (unit.skipped_test_count() > 0)
        std::printf(", %d skipped", unit.skipped_test_count());
    std::printf("\n");
    std::fflush(stdout);
    return status;
}
