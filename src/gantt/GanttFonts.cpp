#include "gantt/GanttFonts.h"

#include <QImage>
#include <QStringList>

QFont GanttFonts::font(double points, bool bold) {
    QFont f;
    // Qt falls back per character along this list before asking the system for any font.
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Noto Sans"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Droid Sans Fallback"),
                   QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans Arabic"),
                   QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Sans Hebrew")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

QFontMetricsF GanttFonts::metrics(double points, bool bold) {
    // A device of 72 dots an inch, where a point is a dot.
    static const QImage page = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return QFontMetricsF(font(points, bold), &page);
}
