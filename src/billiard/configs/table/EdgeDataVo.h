/*
 * Joins two points into a directed segment whose ends can be set together or singly; it does not
 * check that they differ.
 */
#pragma once

#include "common/math/Vector2D.h"

namespace billiard {

// One cushion segment.
class EdgeDataVo {
  public:
    common::Vector2D start;
    common::Vector2D end;

    EdgeDataVo() = default;
    EdgeDataVo(const common::Vector2D& s, const common::Vector2D& e) : start(s), end(e) {}
    void setStart(double x, double y) { start.reset(x, y); }
    void setEnd(double x, double y) { end.reset(x, y); }
};

}  // namespace billiard
