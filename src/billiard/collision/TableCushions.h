#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "billiard/collision/Collision.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/TableConfigBase.h"

namespace billiard {

// One cushion segment of the table with what its contact test and its bounce derive from it.
struct CushionEdge {
    const EdgeDataVo* edge = nullptr;  // the table's own segment
    SegmentConstants seg;
    double angle = 0;      // Collision::getAngle(end - start): the direction its contact records carry
    double bounceCos = 0;  // Math2::cos(-angle) and Math2::sin(-angle), as the bounce takes them
    double bounceSin = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;  // the segment's bounding box
};

// A run of consecutive vertices or segments and a circle that holds them all: a search passes
// over the whole run when its path stays clear of the circle. `directions` marks the segment
// directions (TableCushions::directions) the run holds.
struct CushionRun {
    std::uint32_t begin = 0, end = 0;
    double cx = 0, cy = 0, radius = 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;  // the points' bounding box
    std::uint64_t directions = 0;
};

// The constants the stepper and the one-ball search take from one table and ball geometry,
// derived once by the same operations the per-call formulas used, so every value is the same
// double. It keeps both geometries alive: contact records point into the table's own entries.
class TableCushions {
  public:
    TableCushions(std::shared_ptr<const TableConfigBase> table, std::shared_ptr<const BallConfigBase> balls);

    const TableConfigBase& table() const { return *table_; }
    const BallConfigBase& balls() const { return *balls_; }
    bool isFor(const TableConfigBase* table, const BallConfigBase* balls) const {
        return table == table_.get() && balls == balls_.get();
    }
    // In EDGES order.
    const std::vector<CushionEdge>& edges() const { return edges_; }
    // VERTEXS and EDGES cut into runs, in order; empty when the geometry has more distinct
    // segment directions or runs than a mask holds (the searches then scan element by element).
    const std::vector<CushionRun>& vertexRuns() const { return vertexRuns_; }
    const std::vector<CushionRun>& edgeRuns() const { return edgeRuns_; }
    // The distinct segment directions (dx, dy, len of SegmentConstants, up to sign) and, by EDGES
    // index, which one each segment has: the parallel test gives the same for the whole class.
    struct Direction {
        double dx = 0, dy = 0, len = 0;
    };
    const std::vector<Direction>& directions() const { return directions_; }
    const std::vector<std::uint32_t>& directionOf() const { return directionOf_; }
    // The long segments (EDGES indices): a ball on the field heading anywhere but into a pocket
    // meets one of them, so their earliest contact bounds an unlimited search.
    const std::vector<std::uint32_t>& longEdges() const { return longEdges_; }
    // vertexRuns() and edgeRuns() are the same cut, and each segment run's circle holds its
    // run's vertices.
    bool runsShared = false;
    // A box about the field with no vertex or segment inside it (TABLE_RECT when that holds, else
    // empty): from a point inside, the nearest of them is no nearer than the box's nearest side.
    bool hasFreeBox = false;
    double freeMinX = 0, freeMaxX = 0, freeMinY = 0, freeMaxY = 0;
    // For each BIG_EDGE entry, Collision::getAngle of its direction and Math2::cos and Math2::sin
    // of minus that angle, as the computer's bank geometry turns by them.
    struct Turn {
        double angle = 0, cos = 0, sin = 0;
    };
    const std::vector<Turn>& bigEdgeTurns() const { return bigEdgeTurns_; }
    // The box holding every vertex and segment.
    double extentMinX = 0, extentMaxX = 0, extentMinY = 0, extentMaxY = 0;

    // The field rectangle brought in by one radius: only a ball whose sweep reaches these is
    // tested against the pockets and cushions.
    double nearLeft = 0, nearRight = 0, nearTop = 0, nearBottom = 0;
    double diamSquare = 0;
    // Sweep boxes of two balls further apart than this cannot meet within their time.
    double pairGap = 0;
    double pocketDistSquare = 0;
    // A band of centres' y more than a capture distance plus a unit from every pocket centre's
    // y (none when the pockets do not leave one about the field's middle): a ball in it is in
    // no capture zone.
    bool hasPocketFreeBand = false;
    double pocketFreeMinY = 0, pocketFreeMaxY = 0;

  private:
    std::shared_ptr<const TableConfigBase> table_;
    std::shared_ptr<const BallConfigBase> balls_;
    std::vector<CushionEdge> edges_;
    std::vector<CushionRun> vertexRuns_;
    std::vector<CushionRun> edgeRuns_;
    std::vector<Direction> directions_;
    std::vector<std::uint32_t> directionOf_;
    std::vector<std::uint32_t> longEdges_;
    std::vector<Turn> bigEdgeTurns_;
};

}  // namespace billiard
