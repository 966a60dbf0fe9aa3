/*
 * Runs a Qt event loop in which one look routine lets the FolderWatch act and schedules the next
 * wake from its answer. A one-shot timer covers the next settle time or gathered notices, and a
 * repeating timer covers the safety look or polling. A stop check runs alongside, and the notice
 * socket only brings the one-shot timer nearer.
 */
#include "batch/WatchLoop.h"

#include "batch/FolderWatch.h"
#include "platform/FolderNotices.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cmath>
#include <memory>
#include <optional>

WatchLoop::WatchLoop(FolderWatch& watch, FolderNotices* notices,
                     std::function<bool()> stopRequested)
    : m_watch(watch), m_notices(notices), m_stopRequested(std::move(stopRequested)) {}

bool WatchLoop::run() {
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    // Seconds since run started, from a steady elapsed timer.
    const auto now = [&clock] { return static_cast<double>(clock.nsecsElapsed()) / 1e9; };

    QTimer lookTimer;
    lookTimer.setSingleShot(true);
    lookTimer.setTimerType(Qt::PreciseTimer);
    QTimer safetyTimer;
    safetyTimer.setInterval(m_notices ? SafetyLookMilliseconds : PollMilliseconds);
    QTimer stopTimer;
    stopTimer.setInterval(StopCheckMilliseconds);

    bool looking = false;
    bool lookAgain = false;
    bool stopped = false;
    const auto finish = [&](bool onStop) {
        stopped = onStop;
        loop.quit();
    };
    // A look prints what is due; the print turns the event loop, so a notice that comes
    // meanwhile asks for one more look after it rather than starting one inside it.
    std::function<void()> look = [&] {
        if (looking) {
            lookAgain = true;
            return;
        }
        looking = true;
        std::optional<double> next;
        do {
            lookAgain = false;
            next = m_watch.look(now);
        } while (lookAgain && m_watch.rootThere() && !m_stopRequested());
        looking = false;
        // The stop is checked before the folder, so a stop that comes as the folder goes returns
        // true.
        if (m_stopRequested())
            return finish(true);
        if (!m_watch.rootThere())
            return finish(false);
        // Rounded up, plus 1 ms, so the timer fires after the file is due: 0.0004 s gives 2 ms.
        if (next)
            lookTimer.start(static_cast<int>(std::ceil(*next * 1000.0)) + 1);
    };
    QObject::connect(&lookTimer, &QTimer::timeout, look);
    QObject::connect(&safetyTimer, &QTimer::timeout, look);
    QObject::connect(&stopTimer, &QTimer::timeout, [&] {
        // A look that is running is left to finish; the look itself checks for a stop at its end.
        if (m_stopRequested() && !looking)
            finish(true);
    });

    std::unique_ptr<QSocketNotifier> noticed;
    if (m_notices) {
        noticed = std::make_unique<QSocketNotifier>(m_notices->descriptor(), QSocketNotifier::Read);
        QObject::connect(noticed.get(), &QSocketNotifier::activated, [&] {
            m_notices->drain();
            // A notice moves the look to 100 ms away but never later, so a burst of notices does
            // not keep putting it off.
            if (!lookTimer.isActive() || lookTimer.remainingTime() > NoticeGatherMilliseconds)
                lookTimer.start(NoticeGatherMilliseconds);
        });
    }
    safetyTimer.start();
    stopTimer.start();
    QTimer::singleShot(0, look);
    loop.exec();
    return stopped;
}
