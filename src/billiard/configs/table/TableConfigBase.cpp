/*
 * Turns the outline and pocket lists supplied by a subclass into edges, ranges and two lookup
 * maps. Waypoint lookups go by a text key of the coordinates, while the index lookup compares
 * addresses, so a copied pocket point finds its waypoints but not its index. After a change to the
 * source lists, derive has to run again.
 */
#include "billiard/configs/table/TableConfigBase.h"

#include "common/math/NumberText.h"

namespace billiard {

using common::Vector2D;

std::string TableConfigBase::key(const Vector2D& p) {
    return common::NumberText::format(p.x) + "," + common::NumberText::format(p.y);
}

void TableConfigBase::derive() {
    VERTEXS = TABLE_POINTS;
    EDGES.clear();
    const size_t n = TABLE_POINTS.size();
    // The modulo closes the outline: with 28 points, edge 27 runs from point 27 back to point 0.
    for (size_t i = 0; i < n; ++i) EDGES.emplace_back(TABLE_POINTS[i], TABLE_POINTS[(i + 1) % n]);
    // The long cushions are picked by fixed index, so the outline needs at least 27 points in the
    // order Table01Config uses.
    BIG_EDGE.clear();
    BIG_EDGE.emplace_back(TABLE_POINTS[1], TABLE_POINTS[2]);
    BIG_EDGE.emplace_back(TABLE_POINTS[5], TABLE_POINTS[12]);
    BIG_EDGE.emplace_back(TABLE_POINTS[15], TABLE_POINTS[16]);
    BIG_EDGE.emplace_back(TABLE_POINTS[19], TABLE_POINTS[26]);
    movePosByKey_.clear();
    hidePosByKey_.clear();
    // The move and hide lists are indexed unchecked and must be as long as POCKET_POS.
    for (size_t i = 0; i < POCKET_POS.size(); ++i) {
        movePosByKey_[key(POCKET_POS[i])] = IN_POCKET_MOVE_POS[i];
        hidePosByKey_[key(POCKET_POS[i])] = IN_POCKET_HIDE_POS[i];
    }
    TABLE_RANGE[0] = TABLE_POINTS[1].x;
    TABLE_RANGE[1] = TABLE_POINTS[15].x;
    TABLE_RANGE[2] = TABLE_POINTS[20].y;
    TABLE_RANGE[3] = TABLE_POINTS[5].y;
    KITCHEN_RANGE[0] = TABLE_RANGE[0];
    // With x from 34 to 654 the kitchen ends at 620 * 0.3 + 34 = 220.
    KITCHEN_RANGE[1] = (TABLE_RANGE[1] - TABLE_RANGE[0]) * 0.3 + TABLE_RANGE[0];
    KITCHEN_RANGE[2] = TABLE_RANGE[2];
    KITCHEN_RANGE[3] = TABLE_RANGE[3];
    TABLE_RECT.x = TABLE_RANGE[0];
    TABLE_RECT.y = TABLE_RANGE[2];
    TABLE_RECT.width = TABLE_RANGE[1] - TABLE_RANGE[0];
    TABLE_RECT.height = TABLE_RANGE[3] - TABLE_RANGE[2];
    TABLE_RECT.left = TABLE_RECT.x;
    TABLE_RECT.right = TABLE_RECT.x + TABLE_RECT.width;
    TABLE_RECT.top = TABLE_RECT.y;
    TABLE_RECT.bottom = TABLE_RECT.y + TABLE_RECT.height;
}

std::optional<Vector2D> TableConfigBase::getPocketMovePosByPocketPos(const Vector2D& p) const {
    auto it = movePosByKey_.find(key(p));
    if (it == movePosByKey_.end()) return std::nullopt;
    return it->second;
}

std::optional<Vector2D> TableConfigBase::getPocketHidePosByPocketPos(const Vector2D& p) const {
    auto it = hidePosByKey_.find(key(p));
    if (it == hidePosByKey_.end()) return std::nullopt;
    return it->second;
}

int TableConfigBase::getPointIdxByPoint(const Vector2D* point) const {
    for (size_t i = 0; i < POCKET_POS.size(); ++i)
        if (&POCKET_POS[i] == point) return static_cast<int>(i);
    return -1;
}

bool TableConfigBase::isBallInKitchen(const Vector2D& point) const {
    return point.x >= KITCHEN_RANGE[0] && point.x <= KITCHEN_RANGE[1] && point.y >= KITCHEN_RANGE[2] &&
           point.y <= KITCHEN_RANGE[3];
}

}  // namespace billiard
