#pragma once

#include <QFont>
#include <QFontMetricsF>

// The printout's fonts: Liberation Sans first, then fonts that carry the scripts it lacks
// (Chinese, Japanese, Korean, Arabic, Hebrew, ...), so a name in any script prints with its
// glyphs. Widths are measured with the same fonts the painter draws with.
class GanttFonts {
public:
    static QFont font(double points, bool bold = false);
    // The font's measures in points, as on the printed page (72 dots an inch), whatever the
    // screen's resolution.
    static QFontMetricsF metrics(double points, bool bold = false);
};
