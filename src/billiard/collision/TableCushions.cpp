#include "billiard/collision/TableCushions.h"

#include <algorithm>
#include <cmath>

#include "common/math/Math2.h"

namespace billiard {

TableCushions::TableCushions(std::shared_ptr<const TableConfigBase> table,
                             std::shared_ptr<const BallConfigBase> balls)
    : table_(std::move(table)), balls_(std::move(balls)) {
    const double R = balls_->RADIUS;
    nearLeft = table_->TABLE_RECT.left + R;
    nearRight = table_->TABLE_RECT.right - R;
    nearTop = table_->TABLE_RECT.top + R;
    nearBottom = table_->TABLE_RECT.bottom - R;
    diamSquare = balls_->DIAM_SQUARE;
    pairGap = std::sqrt(diamSquare) + 1;
    pocketDistSquare = table_->IN_POCKET_DIST_SEQUARE;
    edges_.reserve(table_->EDGES.size());
    for (const EdgeDataVo& e : table_->EDGES) {
        CushionEdge c;
        c.edge = &e;
        c.seg = SegmentConstants::of(e.start, e.end);
        c.angle = Collision::getAngle(e.end.x - e.start.x, e.end.y - e.start.y);
        c.bounceCos = common::Math2::cos(-c.angle);
        c.bounceSin = common::Math2::sin(-c.angle);
        c.minX = std::min(e.start.x, e.end.x);
        c.maxX = std::max(e.start.x, e.end.x);
        c.minY = std::min(e.start.y, e.end.y);
        c.maxY = std::max(e.start.y, e.end.y);
        edges_.push_back(c);
    }
}

}  // namespace billiard
