/*
 * Cuts a line around text boxes: inside finds the stretch of the line's parameter that lies
 * strictly within one box, and outside sorts those stretches, merges overlaps and returns the
 * pieces between them.
 */
#include "gantt/GanttKnockout.h"

#include <algorithm>
#include <utility>

namespace {

// The stretch [low, high] of the line's parameter (0 at its start, 1 at its end) that lies
// strictly inside the box; false when none does.
bool inside(const QLineF& line, const QRectF& box, double& low, double& high) {
    // Each axis narrows [0, 1] to where the line lies between that axis's two edges: (0,0)-(10,0)
    // through x 2..4, y -1..1 gives [0.2, 0.4].
    low = 0;
    high = 1;
    const double d[2] = {line.dx(), line.dy()};
    const double p[2] = {line.x1(), line.y1()};
    const double lo[2] = {box.left(), box.top()};
    const double hi[2] = {box.right(), box.bottom()};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (p[axis] <= lo[axis] || p[axis] >= hi[axis])
                return false;
            continue;
        }
        double t0 = (lo[axis] - p[axis]) / d[axis];
        double t1 = (hi[axis] - p[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        low = std::max(low, t0);
        high = std::min(high, t1);
    }
    return high > low;
}

} // namespace

std::vector<QLineF> GanttKnockout::outside(const QLineF& line, const std::vector<QRectF>& boxes) {
    std::vector<std::pair<double, double>> cuts;
    for (const QRectF& box : boxes) {
        double low = 0, high = 0;
        if (inside(line, box, low, high))
            cuts.emplace_back(low, high);
    }
    if (cuts.empty())
        return {line};
    std::sort(cuts.begin(), cuts.end());
    std::vector<QLineF> parts;
    double from = 0;
    // From holds the furthest cut end so far, so overlapping cuts merge; a line wholly inside
    // boxes gives no parts.
    for (const auto& [low, high] : cuts) {
        if (low > from)
            parts.emplace_back(line.pointAt(from), line.pointAt(low));
        from = std::max(from, high);
    }
    if (from < 1)
        parts.emplace_back(line.pointAt(from), line.pointAt(1));
    return parts;
}
