// The message filter that keeps a busy out-of-process server (Project while it starts) from
// failing our calls at once.
#include "platform/win32/ComBusyRetryFilter.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD kCancel = static_cast<DWORD>(-1);

// The filter the rest of the process had installed before ours.
IMessageFilter* currentFilter() {
    IMessageFilter* current = nullptr;
    CoRegisterMessageFilter(nullptr, &current);
    CoRegisterMessageFilter(current, nullptr);
    if (current)
        current->Release();
    return current;
}

TEST(ComBusyRetryFilterTest, RetriesACallTheServerPutsOffForAMinuteThenGivesUp) {
    ComBusyRetryFilter* filter = ComBusyRetryFilter::install();
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->RetryRejectedCall(nullptr, 0, SERVERCALL_RETRYLATER), 250u);
    EXPECT_EQ(filter->RetryRejectedCall(nullptr, 59'999, SERVERCALL_RETRYLATER), 250u);
    EXPECT_EQ(filter->RetryRejectedCall(nullptr, 60'000, SERVERCALL_RETRYLATER), kCancel);
    // A server that refuses the call outright is not asked again.
    EXPECT_EQ(filter->RetryRejectedCall(nullptr, 0, SERVERCALL_REJECTED), kCancel);
    filter->uninstall();
}

TEST(ComBusyRetryFilterTest, PutsBackTheFilterItReplaced) {
    ComBusyRetryFilter* outer = ComBusyRetryFilter::install();
    ASSERT_NE(outer, nullptr);
    ComBusyRetryFilter* inner = ComBusyRetryFilter::install();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(currentFilter(), static_cast<IMessageFilter*>(inner));
    inner->uninstall();
    EXPECT_EQ(currentFilter(), static_cast<IMessageFilter*>(outer));
    outer->uninstall();
    EXPECT_EQ(currentFilter(), nullptr);
}

} // namespace
