/*
 * Records each drawing request a QPainter sends as a Call, together with the pen, brush and clip
 * in force at that moment. QPainter reports state changes through updateState before it draws, and
 * that method keeps the latest pen, brush and clip rectangle. Each draw method then snapshots that
 * state through current and appends one Call to calls for each shape.
 */
#include "RecordingPaintEngine.h"

#include <QPainterPath>
#include <QRegion>

// Clip paths and clip regions are both kept only as their bounding rectangle, and an empty
// rectangle means no clip. The region is tested after the path, so if both are reported in one
// update the region's box is the one kept.
void RecordingPaintEngine::updateState(const QPaintEngineState& changed) {
    const auto dirty = changed.state();
    if (dirty & DirtyPen)
        m_pen = changed.pen();
    if (dirty & DirtyBrush)
        m_brush = changed.brush();
    if (dirty & DirtyClipPath)
        m_clip =
            changed.clipOperation() == Qt::NoClip ? QRectF() : changed.clipPath().boundingRect();
    if (dirty & DirtyClipRegion)
        m_clip = changed.clipOperation() == Qt::NoClip
                     ? QRectF()
                     : QRectF(changed.clipRegion().boundingRect());
    if ((dirty & DirtyClipEnabled) && !changed.isClipEnabled())
        m_clip = QRectF();
}

RecordingPaintEngine::Call RecordingPaintEngine::current(Kind kind) const {
    Call call;
    call.kind = kind;
    call.pen = m_pen;
    call.brush = m_brush;
    call.clip = m_clip;
    return call;
}

void RecordingPaintEngine::drawLines(const QLineF* lines, int count) {
    for (int i = 0; i < count; ++i) {
        Call call = current(Kind::Line);
        call.points << lines[i].p1() << lines[i].p2();
        calls.push_back(call);
    }
}

void RecordingPaintEngine::drawRects(const QRectF* rects, int count) {
    for (int i = 0; i < count; ++i) {
        Call call = current(Kind::Rect);
        call.rect = rects[i];
        call.points = QPolygonF(rects[i]);
        calls.push_back(call);
    }
}

void RecordingPaintEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
    // Only PolylineMode gives a Polyline; every filling mode gives a Polygon.
    Call call = current(mode == PolylineMode ? Kind::Polyline : Kind::Polygon);
    for (int i = 0; i < count; ++i)
        call.points << points[i];
    calls.push_back(call);
}

void RecordingPaintEngine::drawPath(const QPainterPath& path) {
    Call call = current(Kind::Path);
    call.points = path.toFillPolygon();
    calls.push_back(call);
}

void RecordingPaintEngine::drawTextItem(const QPointF& p, const QTextItem& item) {
    Call call = current(Kind::Text);
    call.points << p;
    call.text = item.text();
    call.width = item.width();
    calls.push_back(call);
}
