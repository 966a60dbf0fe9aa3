#include "qtservices/EventLoopWaiter.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>

void EventLoopWaiter::WaitSeconds(double seconds) {
    if (!(seconds > 0))
        return;
    const auto length = std::chrono::nanoseconds(std::llround(seconds * 1e9));
    const QDeadlineTimer deadline(length, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A timer may fire a little early, or the loop may be left for another reason: go on until
    // the deadline has really passed.
    while (!deadline.hasExpired()) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
        timer.start(std::max(left, std::chrono::milliseconds(1)));
        loop.exec();
    }
}
