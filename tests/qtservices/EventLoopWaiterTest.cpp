#include "qtservices/EventLoopWaiter.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(EventLoopWaiterTest, WaitsItsLengthAndHandlesEventsMeanwhile) {
    EventLoopWaiter waiter;
    bool handled = false;
    QTimer::singleShot(10, [&] { handled = true; });
    QElapsedTimer clock;
    clock.start();
    waiter.WaitSeconds(0.08);
    EXPECT_GE(clock.nsecsElapsed(), 80'000'000);
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(handled);
}

TEST(EventLoopWaiterTest, NothingOrLessReturnsWithoutWaiting) {
    // Any wait at all would run the event loop and with it the timer that is already due.
    EventLoopWaiter waiter;
    bool handled = false;
    QTimer::singleShot(0, [&] { handled = true; });
    waiter.WaitSeconds(0);
    waiter.WaitSeconds(-3);
    EXPECT_FALSE(handled);
}

} // namespace
