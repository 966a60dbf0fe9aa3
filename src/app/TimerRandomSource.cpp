/*
 * Draws uniform numbers in [0, 1) from a Mersenne Twister seeded with milliseconds since midnight.
 */
#include "app/TimerRandomSource.h"

#include <QTime>

TimerRandomSource::TimerRandomSource()
    : m_generator(static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay())) {}

double TimerRandomSource::next() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_generator);
}
