/*
 * Gives the default table static names: each reference here is another name for a field of
 * shownTable, so a write through either is seen through both.
 */
#include "billiard/ball/PoolDatas.h"

#include "billiard/ball/ShownTable.h"

namespace billiard {

TableWorld shownTable;

TableWorld& PoolDatas::world() {
    return shownTable;
}

constinit std::vector<BallPtr>& PoolDatas::balls = shownTable.balls;
constinit BallPtr& PoolDatas::guideBall = shownTable.guideBall;
constinit std::shared_ptr<const TableConfigBase>& PoolDatas::tableConfig = shownTable.tableConfig;
constinit std::shared_ptr<const BallConfigBase>& PoolDatas::ballConfig = shownTable.ballConfig;
constinit bool& PoolDatas::isPcVer = shownTable.isPcVer;
constinit std::function<void(double)>& PoolDatas::ballRenderRadiusHook = shownTable.ballRenderRadiusHook;

void PoolDatas::init(bool pc) {
    world().isPcVer = pc;
}

// The configs must be emptied because their setters keep the first value. freedRadius_ may stay,
// as it is ignored while anyFreed_ is false.
void PoolDatas::resetForTests() {
    TableWorld& w = world();
    w.balls.clear();
    w.guideBall.reset();
    w.numberedFree_.clear();
    w.redFree_.clear();
    w.yellowFree_.clear();
    w.anyFreed_ = false;
    w.mixedFreeRadii_ = false;
    w.tableConfig.reset();
    w.ballConfig.reset();
}

}  // namespace billiard
