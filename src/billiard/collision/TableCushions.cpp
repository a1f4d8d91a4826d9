/*
 * Derives, once per pair of table and ball geometry, the values that contact searches would
 * otherwise recompute. The constructor does all the work, and its order matters: the segments come
 * first, then their direction classes, the long segments, the bounding and free boxes, and last
 * the runs, whose masks need the direction classes. Both pointers must be non-null, since they are
 * read at once. When the direction or run count exceeds 64, both run lists end up empty while the
 * other values remain usable.
 */
#include "billiard/collision/TableCushions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/math/Math2.h"

namespace billiard {

TableCushions::TableCushions(std::shared_ptr<const TableConfigBase> table,
                             std::shared_ptr<const BallConfigBase> balls)
    : table_(std::move(table)), balls_(std::move(balls)) {
    const double R = balls_->RADIUS;
    // These are limits for a ball's centre: with a radius of 10 and a field from 0 to 1000,
    // nearLeft is 10 and nearRight is 990.
    nearLeft = table_->TABLE_RECT.left + R;
    nearRight = table_->TABLE_RECT.right - R;
    nearTop = table_->TABLE_RECT.top + R;
    nearBottom = table_->TABLE_RECT.bottom - R;
    diamSquare = balls_->DIAM_SQUARE;
    pairGap = std::sqrt(diamSquare) + 1;
    pocketDistSquare = table_->IN_POCKET_DIST_SEQUARE;
    {
        // Pockets above the middle push the band's start down and the others pull its end up. With
        // pocket centres at y 0 and 500 and a capture distance of 20, the gap is 21 and the band
        // runs from 21 to 479.
        const double midY = (table_->TABLE_RECT.top + table_->TABLE_RECT.bottom) / 2;
        const double gap = std::sqrt(pocketDistSquare) + 1;
        double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
        for (const common::Vector2D& p : table_->POCKET_POS) {
            if (p.y < midY)
                lo = std::max(lo, p.y + gap);
            else
                hi = std::min(hi, p.y - gap);
        }
        // The sign test is needed because a negative square makes gap NaN; max and min would then
        // keep the infinities, and the band would seem to cover everything.
        hasPocketFreeBand = pocketDistSquare >= 0 && lo < hi;
        pocketFreeMinY = lo;
        pocketFreeMaxY = hi;
    }
    edges_.reserve(table_->EDGES.size());
    for (const EdgeDataVo& e : table_->EDGES) {
        CushionEdge c;
        // Points into the table's own list, so it stays valid only while table_ holds that table.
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
    for (const CushionEdge& c : edges_) {
        // -d gives the parallel test's products negated exactly, so one sign stands for both.
        const bool flip = c.seg.dx < 0 || (c.seg.dx == 0 && c.seg.dy < 0);
        // Opposite directions fold into one: (-3, 4) becomes (3, -4), and (0, -5) becomes (0, 5).
        // The lookup below compares exactly and includes len, so parallel segments of different
        // len get separate entries.
        const Direction d{flip ? -c.seg.dx : c.seg.dx, flip ? -c.seg.dy : c.seg.dy, c.seg.len};
        std::uint32_t k = 0;
        while (k < directions_.size() &&
               !(directions_[k].dx == d.dx && directions_[k].dy == d.dy && directions_[k].len == d.len))
            ++k;
        if (k == directions_.size()) directions_.push_back(d);
        directionOf_.push_back(k);
    }
    double longest = 0;
    for (const CushionEdge& c : edges_) longest = std::max(longest, c.seg.len);
    // The limit is relative and inclusive: if the longest segment is 800, those of 200 or more are
    // kept.
    for (std::uint32_t i = 0; i < edges_.size(); ++i)
        if (edges_[i].seg.len >= longest / 4) longEdges_.push_back(i);
    // Starting from a real corner avoids stretching the box to the origin; without segments it
    // starts at the origin.
    extentMinX = extentMaxX = edges_.empty() ? 0 : edges_[0].minX;
    extentMinY = extentMaxY = edges_.empty() ? 0 : edges_[0].minY;
    auto extend = [this](double x0, double x1, double y0, double y1) {
        extentMinX = std::min(extentMinX, x0);
        extentMaxX = std::max(extentMaxX, x1);
        extentMinY = std::min(extentMinY, y0);
        extentMaxY = std::max(extentMaxY, y1);
    };
    for (const CushionEdge& c : edges_) extend(c.minX, c.maxX, c.minY, c.maxY);
    for (const common::Vector2D& v : table_->VERTEXS) extend(v.x, v.x, v.y, v.y);
    for (const EdgeDataVo& e : table_->BIG_EDGE) {
        Turn t;
        t.angle = Collision::getAngle(e.end.x - e.start.x, e.end.y - e.start.y);
        t.cos = common::Math2::cos(-t.angle);
        t.sin = common::Math2::sin(-t.angle);
        bigEdgeTurns_.push_back(t);
    }
    freeMinX = table_->TABLE_RECT.left;
    freeMaxX = table_->TABLE_RECT.right;
    freeMinY = table_->TABLE_RECT.top;
    freeMaxY = table_->TABLE_RECT.bottom;
    // Touching a side counts as outside, so cushions lying exactly on the field rectangle keep the
    // box usable. Segments are judged by their bounding boxes, so a diagonal may be refused
    // although it misses the field. The limits keep their values after a refusal, so readers must
    // check hasFreeBox.
    auto outsideFree = [this](double x0, double x1, double y0, double y1) {
        return x1 <= freeMinX || x0 >= freeMaxX || y1 <= freeMinY || y0 >= freeMaxY;
    };
    hasFreeBox = freeMinX < freeMaxX && freeMinY < freeMaxY;
    for (const CushionEdge& c : edges_)
        hasFreeBox = hasFreeBox && outsideFree(c.minX, c.maxX, c.minY, c.maxY);
    for (const common::Vector2D& v : table_->VERTEXS)
        hasFreeBox = hasFreeBox && outsideFree(v.x, v.x, v.y, v.y);
    // A run's mask has one bit per direction, and shifting by 64 or more is undefined. Returning
    // here leaves both run lists empty and runsShared false.
    if (directions_.size() > 64) return;

    // Runs of neighbours in order that fit a square of eight radii (a pocket's jaws and back); a
    // long cushion stands alone. The circle is the points' bounding box's, widened for the rounding
    // of its radius.
    const double span = 8 * R;
    constexpr std::uint32_t kMaxRun = 8;
    // Grows each run greedily. With a radius of 10 the span is 80, so points at x 0, 30, 70 and 90
    // split into the first three and a new run starting at 90.
    auto cut = [span](std::vector<CushionRun>& runs, std::uint32_t n, auto pointsOf) {
        std::uint32_t i = 0;
        while (i < n) {
            CushionRun r;
            r.begin = i;
            std::vector<common::Vector2D> pts;
            pointsOf(i, pts);
            // The first element is taken without a span test, so an oversized cushion still gets a
            // run and the outer loop always advances.
            r.end = i + 1;
            while (r.end < n && r.end - r.begin < kMaxRun) {
                // Works on a copy, so an element that does not fit leaves the run's points
                // unchanged.
                std::vector<common::Vector2D> more = pts;
                pointsOf(r.end, more);
                const auto [lx, hx] = std::minmax_element(
                    more.begin(), more.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
                const auto [ly, hy] = std::minmax_element(
                    more.begin(), more.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
                if (hx->x - lx->x > span || hy->y - ly->y > span) break;
                pts = std::move(more);
                ++r.end;
            }
            double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
            for (const auto& p : pts) {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y);
                maxY = std::max(maxY, p.y);
            }
            r.minX = minX;
            r.maxX = maxX;
            r.minY = minY;
            r.maxY = maxY;
            r.cx = (minX + maxX) / 2;
            r.cy = (minY + maxY) / 2;
            for (const auto& p : pts) r.radius = std::max(r.radius, std::hypot(p.x - r.cx, p.y - r.cy));
            // A radius of 50 becomes 50.00000105; the fixed part also gives a run of one point a
            // circle larger than zero.
            r.radius = r.radius * (1 + 1e-9) + 1e-6;
            runs.push_back(r);
            i = r.end;
        }
    };
    const auto& vertexs = table_->VERTEXS;
    cut(edgeRuns_, static_cast<std::uint32_t>(edges_.size()),
        [&](std::uint32_t i, std::vector<common::Vector2D>& pts) {
            pts.push_back(edges_[i].edge->start);
            pts.push_back(edges_[i].edge->end);
        });
    // Directions 0, 3 and 0 in one run set bits 0 and 3, giving a mask of 9.
    for (CushionRun& r : edgeRuns_)
        for (std::uint32_t i = r.begin; i < r.end; ++i) r.directions |= std::uint64_t{1} << directionOf_[i];
    // When the vertices are the segments' starts (a closed outline), a segment run's circle holds
    // the vertices of the same run, and one test serves both.
    runsShared = vertexs.size() == edges_.size();
    for (std::size_t i = 0; runsShared && i < vertexs.size(); ++i)
        runsShared = vertexs[i] == edges_[i].edge->start;
    // Comes after the masks are filled, so shared vertex runs carry them too; vertex runs cut on
    // their own keep a mask of 0.
    if (runsShared)
        vertexRuns_ = edgeRuns_;
    else
        cut(vertexRuns_, static_cast<std::uint32_t>(vertexs.size()),
            [&](std::uint32_t i, std::vector<common::Vector2D>& pts) { pts.push_back(vertexs[i]); });
    // Both lists go even if only one is too long, so a search never finds runs for just one kind.
    if (vertexRuns_.size() > 64 || edgeRuns_.size() > 64) {
        vertexRuns_.clear();
        edgeRuns_.clear();
    }
}

}  // namespace billiard
