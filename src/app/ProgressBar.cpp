/*
 * Maps a 0–100 value onto 10000 internal steps and paints its own stored text.
 */
#include "app/ProgressBar.h"

#include <cmath>

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent), m_text(QString::fromLatin1(RestText)) {
    setRange(0, Steps);
    setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

void ProgressBar::setProgress(double value) {
    m_value = value;
    const double clamped = std::clamp(value, 0.0, 100.0);
    // For example, 37.25 becomes 3725 steps; 120 is clamped to 100, giving 10000.
    setValue(static_cast<int>(std::lround(clamped * Steps / 100.0)));
}

void ProgressBar::setText(const QString& text) {
    m_text = text;
    update();
}
