#include "billiard/ball/PoolDatas.h"

#include <algorithm>

namespace billiard {

std::vector<BallPtr> PoolDatas::balls;
BallPtr PoolDatas::guideBall;
std::shared_ptr<const TableConfigBase> PoolDatas::tableConfig;
std::shared_ptr<const BallConfigBase> PoolDatas::ballConfig;
bool PoolDatas::isPcVer = false;
std::function<void(double)> PoolDatas::ballRenderRadiusHook;
std::map<int, std::vector<BallPtr>> PoolDatas::numberedFree_;
std::vector<BallPtr> PoolDatas::redFree_;
std::vector<BallPtr> PoolDatas::yellowFree_;

void PoolDatas::init(bool pc) {
    isPcVer = pc;
}

void PoolDatas::setBalls(const std::vector<BallPtr>& value, BallPtr guide) {
    std::vector<BallPtr> next = value;  // `value` may be `balls` itself
    std::vector<BallPtr> old;
    old.swap(balls);
    // Balls that stay in the new set are not released to the free lists.
    for (const BallPtr& b : old)
        if (std::find(next.begin(), next.end(), b) == next.end()) releaseBallData(b);
    balls = std::move(next);
    guideBall = std::move(guide);
}

BallPtr PoolDatas::getBallData(int number, double ballRadius, int renderType) {
    std::vector<BallPtr>* list = nullptr;
    if (renderType == BallData::RENDER_TYPE_NORMAL) {
        auto it = numberedFree_.find(number);
        if (it != numberedFree_.end()) list = &it->second;
    } else if (renderType == BallData::RENDER_TYPE_RED) {
        list = &redFree_;
    } else if (renderType == BallData::RENDER_TYPE_YELLOW) {
        list = &yellowFree_;
    }
    if (list && !list->empty()) {
        BallPtr b = list->back();
        list->pop_back();
        b->resetThisBall();
        return b;
    }
    return std::make_shared<BallData>(number, ballRadius, renderType);
}

void PoolDatas::releaseAllBalls() {
    releaseBallDatas(balls);
    balls.clear();
    guideBall.reset();
}

void PoolDatas::releaseBallDatas(const std::vector<BallPtr>& balldatas) {
    std::vector<BallPtr> copy = balldatas;
    for (const BallPtr& b : copy) releaseBallData(b);
}

void PoolDatas::releaseBallData(const BallPtr& b) {
    if (!b) return;
    std::vector<BallPtr>* list = nullptr;
    if (b->renderType() == BallData::RENDER_TYPE_NORMAL)
        list = &numberedFree_[b->number()];
    else if (b->renderType() == BallData::RENDER_TYPE_RED)
        list = &redFree_;
    else if (b->renderType() == BallData::RENDER_TYPE_YELLOW)
        list = &yellowFree_;
    if (!list) return;
    // A ball released twice must not come back twice.
    if (std::find(list->begin(), list->end(), b) != list->end()) return;
    list->push_back(b);
}

bool PoolDatas::removeBall(const BallPtr& ball) {
    auto it = std::find(balls.begin(), balls.end(), ball);
    if (it != balls.end()) {
        BallPtr keep = *it;
        balls.erase(it);
        releaseBallData(keep);
    }
    return true;
}

std::size_t PoolDatas::addBalls(const std::vector<BallPtr>& add) {
    std::vector<BallPtr> next = balls;
    next.insert(next.end(), add.begin(), add.end());
    balls = std::move(next);
    return balls.size();
}

void PoolDatas::setTableConfig(std::shared_ptr<const TableConfigBase> value) {
    if (!tableConfig) tableConfig = std::move(value);
}

void PoolDatas::setBallConfig(std::shared_ptr<const BallConfigBase> value) {
    if (ballConfig) return;
    ballConfig = std::move(value);
    if (ballConfig && ballRenderRadiusHook) ballRenderRadiusHook(ballConfig->VIEW_BALL_RADIUS);
}

void PoolDatas::resetForTests() {
    balls.clear();
    guideBall.reset();
    numberedFree_.clear();
    redFree_.clear();
    yellowFree_.clear();
    tableConfig.reset();
    ballConfig.reset();
}

}  // namespace billiard
