#pragma once

#include <QBrush>
#include <QPaintEngine>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <vector>

// Keeps what a QPainter is asked to draw, in the painter's own coordinates (no transform is
// applied: the Gantt painter uses none), with the pen, brush and clip in force at each call.
class RecordingPaintEngine : public QPaintEngine {
public:
    enum class Kind { Line, Rect, Polyline, Polygon, Path, Text };

    struct Call {
        Kind kind = Kind::Line;
        QPolygonF points; // a line's two ends, a rectangle's four corners, a path's outline
        QRectF rect;      // Rect only
        QString text;     // Text only, drawn from `points[0]` (the baseline's left end)
        double width = 0; // Text only
        QPen pen;
        QBrush brush;
        QRectF clip; // empty: none
    };

    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<Call> calls;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& changed) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawRects(const QRectF* rects, int count) override;
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
    void drawPath(const QPainterPath& path) override;
    void drawTextItem(const QPointF& p, const QTextItem& item) override;
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

private:
    Call current(Kind kind) const;

    QPen m_pen;
    QBrush m_brush;
    QRectF m_clip;
};
