#include "billiard/ball/PoolDatas.h"

namespace billiard {

TableWorld& PoolDatas::world() {
    static TableWorld shown;
    return shown;
}

std::vector<BallPtr>& PoolDatas::balls = PoolDatas::world().balls;
BallPtr& PoolDatas::guideBall = PoolDatas::world().guideBall;
std::shared_ptr<const TableConfigBase>& PoolDatas::tableConfig = PoolDatas::world().tableConfig;
std::shared_ptr<const BallConfigBase>& PoolDatas::ballConfig = PoolDatas::world().ballConfig;
bool& PoolDatas::isPcVer = PoolDatas::world().isPcVer;
std::function<void(double)>& PoolDatas::ballRenderRadiusHook = PoolDatas::world().ballRenderRadiusHook;

void PoolDatas::init(bool pc) {
    world().isPcVer = pc;
}

void PoolDatas::resetForTests() {
    TableWorld& w = world();
    w.balls.clear();
    w.guideBall.reset();
    w.numberedFree_.clear();
    w.redFree_.clear();
    w.yellowFree_.clear();
    w.tableConfig.reset();
    w.ballConfig.reset();
}

}  // namespace billiard
