#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "billiard/configs/table/EdgeDataVo.h"
#include "common/math/Vector2D.h"

namespace billiard {

struct TableRect {
    double left = 0, right = 0, top = 0, bottom = 0;
    double x = 0, y = 0, width = 0, height = 0;
};

// Table geometry: the subclass fills the tables, `derive` builds the rest. The pocket lists are
// never resized after construction, so a pocket's address identifies it for the whole run.
class TableConfigBase {
  public:
    virtual ~TableConfigBase() = default;
    TableConfigBase(const TableConfigBase&) = delete;
    TableConfigBase& operator=(const TableConfigBase&) = delete;

    std::vector<common::Vector2D> TABLE_POINTS;
    std::vector<common::Vector2D> VERTEXS;
    std::vector<EdgeDataVo> EDGES;
    std::vector<EdgeDataVo> BIG_EDGE;
    std::vector<common::Vector2D> POCKET_POS;
    std::vector<common::Vector2D> IN_POCKET_MOVE_POS;
    std::vector<common::Vector2D> IN_POCKET_HIDE_POS;
    std::vector<common::Vector2D> IN_POCKET_REF_POS;
    double TABLE_RANGE[4] = {0, 0, 0, 0};    // min x, max x, min y, max y
    double KITCHEN_RANGE[4] = {0, 0, 0, 0};  // min x, max x, min y, max y
    TableRect TABLE_RECT;
    double IN_POCKET_DIST = 0;
    double IN_POCKET_DIST_SEQUARE = 0;
    common::Vector2D GUIDE_RESET_POSITION;
    int TYPE_8BALL_BALL_COUNT = 0;
    common::Vector2D TYPE_8BALL_GUIDE_BALL_POS;
    common::Vector2D TYPE_8BALL_TARGET_BALL_POS;

    // Copies of a pocket's drop waypoints, looked up by the text key of p's coordinates.
    std::optional<common::Vector2D> getPocketMovePosByPocketPos(const common::Vector2D& p) const;
    std::optional<common::Vector2D> getPocketHidePosByPocketPos(const common::Vector2D& p) const;
    // Index of that very pocket entry in POCKET_POS, -1 for any other object.
    int getPointIdxByPoint(const common::Vector2D* point) const;
    bool isBallInKitchen(const common::Vector2D& point) const;

  protected:
    TableConfigBase() = default;
    void derive();

  private:
    static std::string key(const common::Vector2D& p);
    std::map<std::string, common::Vector2D> movePosByKey_;
    std::map<std::string, common::Vector2D> hidePosByKey_;
};

}  // namespace billiard
