#pragma once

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

    // The field rectangle brought in by one radius: only a ball whose sweep reaches these is
    // tested against the pockets and cushions.
    double nearLeft = 0, nearRight = 0, nearTop = 0, nearBottom = 0;
    double diamSquare = 0;
    // Sweep boxes of two balls further apart than this cannot meet within their time.
    double pairGap = 0;
    double pocketDistSquare = 0;

  private:
    std::shared_ptr<const TableConfigBase> table_;
    std::shared_ptr<const BallConfigBase> balls_;
    std::vector<CushionEdge> edges_;
};

}  // namespace billiard
