/*
 * Rebuilds the clock's fields into a Qt date and time, and checks that they land within two
 * seconds of the local time read just before.
 */
#include "printing/SystemLocalClock.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(SystemLocalClockTest, GivesTheLocalDateAndTime) {
    const QDateTime before = QDateTime::currentDateTime();
    const LocalTime now = SystemLocalClock().now();
    const QDateTime read(QDate(now.year, now.month, now.day),
                         QTime(now.hour, now.minute, now.second));
    EXPECT_LE(std::abs(before.secsTo(read)), 2);
}

} // namespace
