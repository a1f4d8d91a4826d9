#include "billiard/ball/BallData.h"

#include <chrono>
#include <cmath>

#include "billiard/ball/IBallView.h"
#include "billiard/ball/TableWorld.h"
#include "common/math/Math2.h"

namespace billiard {

namespace {

std::int64_t msSinceStart() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// The hash is only for log lines. It takes no draw from any source, so that seeded racks and shots
// do not depend on how many balls were made, and balls of tables on other threads share nothing.
int hashDraw(const void* ball) {
    return static_cast<int>((reinterpret_cast<std::uintptr_t>(ball) >> 4) % 1000);
}

}  // namespace

BallData::BallData(int number, double ballRadius, int renterType)
    : number_(number), renderType_(renterType), radius_(ballRadius) {
    hash_ =
        std::to_string(number) + "_" + std::to_string(msSinceStart()) + "_" + std::to_string(hashDraw(this));
}

void BallData::resetThisBall() {
    rotation_.reset();
    w_ = {};
    velocity_.reset();
    state_ = nSTATE_IN_NONE;
    collisions_.clear();
    if (ballView_) ballView_->resetBall();
}

void BallData::rotate(double time) {
    const double len = std::sqrt(w_.x * w_.x + w_.y * w_.y + w_.z * w_.z);
    // A spin whose squares underflow or overflow has no usable axis; a NaN would stay in the
    // orientation for good.
    if (!(len > 0) || !std::isfinite(len)) return;
    common::Vector3D axis{w_.x / len, w_.y / len, w_.z / len};
    common::SimpleMatrix3D m;
    m.rotationMatrix(axis, len * time);
    rotation_.multiply(m);
}

void BallData::updateVisualBall() {
    if (!ballView_) return;
    const double len = std::sqrt(w_.x * w_.x + w_.y * w_.y + w_.z * w_.z);
    if (len == 0) {
        ballView_->updateBallView(position_.x, position_.y, common::Vector3D{0, 0, 1}, 0);
        return;
    }
    common::Vector3D axis{w_.x / len, w_.y / len, w_.z / len};
    ballView_->updateBallView(position_.x, position_.y, axis, ((len * 0.033) * 180) / common::Math2::PI);
}

void BallData::setPocketPoint(const common::Vector2D* value) {
    pocketPoint_ = value;
    pocketVelo_ = velocity_.length();
}

void BallData::addCollision(std::shared_ptr<CollisionPoint> item) {
    if (collisions_.size() < 2) collisions_.push_back(std::move(item));
}

std::shared_ptr<CollisionPoint> BallData::getFirstCollision() const {
    return collisions_.empty() ? nullptr : collisions_[0];
}

std::shared_ptr<CollisionPoint> BallData::getSecondCollision() const {
    return collisions_.size() < 2 ? nullptr : collisions_[1];
}

void BallData::cloneTo(BallData& tBall) const {
    tBall.number_ = number_;
    tBall.renderType_ = renderType_;
    tBall.position_ = position_;
    tBall.velocity_ = velocity_;
    tBall.state_ = state_;
    tBall.lastPosition_ = position_;
}

std::shared_ptr<BallData> BallData::clone(TableWorld& world) const {
    auto b = world.getBallData(number_, radius_, renderType_);
    b->position_ = position_;
    b->lastPosition_ = position_;
    b->state_ = state_;
    b->stopMoving();
    return b;
}

std::string BallData::toString() const {
    return "{ballData:" + std::to_string(number_) + "," + std::to_string(renderType_) + "," + hash_ + "}";
}

}  // namespace billiard
