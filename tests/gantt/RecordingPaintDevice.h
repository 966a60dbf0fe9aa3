#pragma once

#include "RecordingPaintEngine.h"

#include <QPaintDevice>

// A page of the given size in points, at 72 dots an inch, that records what is painted on it.
class RecordingPaintDevice : public QPaintDevice {
public:
    RecordingPaintDevice(double width = 842, double height = 595)
        : m_width(width), m_height(height) {}
    ~RecordingPaintDevice() override;

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<RecordingPaintEngine::Call>& calls() const { return m_engine.calls; }
    void clear() { m_engine.calls.clear(); }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    double m_width;
    double m_height;
    mutable RecordingPaintEngine m_engine;
};
