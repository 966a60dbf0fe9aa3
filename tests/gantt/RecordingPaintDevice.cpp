/*
 * Reports page metrics for a paint device measured in points: the size rounded up to whole units,
 * millimetres at 72 units per inch, and 72 dpi with a pixel ratio of one, so a painter on it draws
 * in the layout's units.
 */
#include "RecordingPaintDevice.h"

#include <cmath>

RecordingPaintDevice::~RecordingPaintDevice() = default;

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return static_cast<int>(std::ceil(m_width));
    case PdmHeight:
        return static_cast<int>(std::ceil(m_height));
    case PdmWidthMM:
        // Truncates rather than rounds: a width of 595 gives 595 × 25.4 / 72 = 209.9, reported as
        // 209 mm.
        return static_cast<int>(m_width * 25.4 / 72);
    case PdmHeightMM:
        return static_cast<int>(m_height * 25.4 / 72);
    case PdmNumColors:
        return 0x7fffffff;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 72;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}
