/*
 * Keeps a table's set of balls and recycles the ball objects through free lists. Balls leaving the
 * set are filed by render type, numbered ones also by number, and getBallData takes from those
 * lists before it creates anything. The geometry setters accept one value for the life of the
 * world, unless the fields are emptied directly.
 */
#include "billiard/ball/TableWorld.h"

#include <algorithm>

namespace billiard {

void TableWorld::setBalls(const std::vector<BallPtr>& value, BallPtr guide) {
    std::vector<BallPtr> next = value;  // `value` may be `balls` itself
    std::vector<BallPtr> old;
    old.swap(balls);
    // Balls that stay in the new set are not released to the free lists.
    for (const BallPtr& b : old)
        if (std::find(next.begin(), next.end(), b) == next.end()) releaseBallData(b);
    balls = std::move(next);
    guideBall = std::move(guide);
}

BallPtr TableWorld::getBallData(int number, double ballRadius, int renderType) {
    std::vector<BallPtr>* list = nullptr;
    if (renderType == BallData::RENDER_TYPE_NORMAL) {
        // find is used rather than [], so asking for a number never released adds no empty list.
        auto it = numberedFree_.find(number);
        if (it != numberedFree_.end()) list = &it->second;
    } else if (renderType == BallData::RENDER_TYPE_RED) {
        list = &redFree_;
    } else if (renderType == BallData::RENDER_TYPE_YELLOW) {
        list = &yellowFree_;
    }
    if (list && !list->empty()) {
        // A reused ball keeps the radius it was built with; ballRadius counts only for a new one.
        BallPtr b = list->back();
        list->pop_back();
        b->resetThisBall();
        return b;
    }
    return std::make_shared<BallData>(number, ballRadius, renderType);
}

void TableWorld::releaseAllBalls() {
    releaseBallDatas(balls);
    balls.clear();
    guideBall.reset();
}

void TableWorld::releaseBallDatas(const std::vector<BallPtr>& balldatas) {
    std::vector<BallPtr> copy = balldatas;
    for (const BallPtr& b : copy) releaseBallData(b);
}

void TableWorld::releaseBallData(const BallPtr& b) {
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
    // The first release sets the reference radius, and a later different one marks the lists as
    // mixed for good, so this test must run before anyFreed_ is set.
    if (anyFreed_ && !(b->radius() == freedRadius_)) mixedFreeRadii_ = true;
    if (!anyFreed_) freedRadius_ = b->radius();
    anyFreed_ = true;
    list->push_back(b);
}

bool TableWorld::removeBall(const BallPtr& ball) {
    auto it = std::find(balls.begin(), balls.end(), ball);
    if (it != balls.end()) {
        // `ball` may refer to the very element being erased, so a separate pointer carries it to
        // the free list.
        BallPtr keep = *it;
        balls.erase(it);
        releaseBallData(keep);
    }
    return true;
}

std::size_t TableWorld::addBalls(const std::vector<BallPtr>& add) {
    // Appending to a copy lets `add` be `balls` itself.
    std::vector<BallPtr> next = balls;
    next.insert(next.end(), add.begin(), add.end());
    balls = std::move(next);
    return balls.size();
}

void TableWorld::setTableConfig(std::shared_ptr<const TableConfigBase> value) {
    if (!tableConfig) tableConfig = std::move(value);
}

void TableWorld::setBallConfig(std::shared_ptr<const BallConfigBase> value) {
    if (ballConfig) return;
    ballConfig = std::move(value);
    // The hook runs only when a config is installed, so it must be set before that to hear the
    // radius.
    if (ballConfig && ballRenderRadiusHook) ballRenderRadiusHook(ballConfig->VIEW_BALL_RADIUS);
}

TableWorld::AimCopies& TableWorld::aimCopies() {
    // The copies take their radius at the first call, 12 without a ball config, and keep it
    // afterwards.
    if (!aimCopies_) aimCopies_ = std::make_unique<AimCopies>(ballConfig ? ballConfig->RADIUS : 12);
    return *aimCopies_;
}

}  // namespace billiard
