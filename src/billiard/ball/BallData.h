#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/math/SimpleMatrix3D.h"
#include "common/math/Vector2D.h"

namespace billiard {

class CollisionPoint;
class IBallView;
class TableWorld;

// One ball of the table. Positions in table units (y up), speeds in units per second, spins in
// radians per second.
class BallData {
  public:
    static constexpr int nSTATE_IN_NONE = 0;
    static constexpr int nSTATE_IN_PLAY = 1;
    static constexpr int nSTATE_IN_POCKET = 2;
    static constexpr int nSTATE_POCKETED = 3;
    static constexpr int RENDER_TYPE_NORMAL = 1;
    static constexpr int RENDER_TYPE_RED = 2;
    static constexpr int RENDER_TYPE_YELLOW = 3;

    BallData(int number, double ballRadius, int renterType = RENDER_TYPE_NORMAL);
    // A copy outside any free list with what clone() gives the fields the physics reads: the
    // number, radius, render type, position (also as the last one) and state, at rest; no view,
    // no contact records.
    struct CopyTag {};
    BallData(CopyTag, const BallData& source)
        : number_(source.number_),
          state_(source.state_),
          renderType_(source.renderType_),
          radius_(source.radius_),
          position_(source.position_),
          lastPosition_(source.position_) {}

    void resetThisBall();
    void move(double time = 1) {
        lastPosition_ = position_;
        position_.reset(position_.x + velocity_.x * time, position_.y + velocity_.y * time);
    }
    void rotate(double time = 1);
    void updateVisualBall();
    // Any velocity or spin component non-zero (NaN counts as non-zero, either zero as zero).
    bool isMoving() const { return nonZero(bitsOf(velocity_.x) | bitsOf(velocity_.y) | spinBits()); }
    // Any spin component non-zero (the orientation turns only then).
    bool hasSpin() const { return nonZero(spinBits()); }
    void stopMoving() {
        velocity_.reset();
        w_ = {};
    }
    void setPocketPoint(const common::Vector2D* value);
    void dropPocket() { state_ = nSTATE_POCKETED; }
    void addCollision(std::shared_ptr<CollisionPoint> item);
    std::shared_ptr<CollisionPoint> getFirstCollision() const;
    std::shared_ptr<CollisionPoint> getSecondCollision() const;
    const std::vector<std::shared_ptr<CollisionPoint>>& collisionPoints() const { return collisions_; }
    void clearCollisionPoints() { collisions_.clear(); }
    void cloneTo(BallData& tBall) const;
    // A ball from the world's free lists with the same number, radius, render type, position and
    // state, at rest.
    std::shared_ptr<BallData> clone(TableWorld& world) const;
    void setLast_position() { lastPosition_ = position_; }

    // velocity
    double velocityX() const { return velocity_.x; }
    double velocityY() const { return velocity_.y; }
    common::Vector2D velocityClone() const { return velocity_; }
    const common::Vector2D& velocity() const { return velocity_; }
    double velocityLength() const { return velocity_.length(); }
    double velocityModulo2() const { return velocity_.modulo2(); }
    double velocityAngle() const { return velocity_.angle(); }
    void setVelocity(double x, double y) { velocity_.reset(x, y); }
    void setVelocityWithPoint(const common::Vector2D& p) { velocity_.reset(p.x, p.y); }
    void velocityScale(double k) { velocity_.scale(k); }
    void velocityNormalise() { velocity_.normalise(); }
    void velocityReset() { velocity_.reset(); }

    // spin: x and y roll about the table axes, z is side spin
    double wX() const { return w_.x; }
    double wY() const { return w_.y; }
    double wZ() const { return w_.z; }
    common::Vector3D wClone() const { return w_; }
    void setW(double x, double y, double z) { w_ = {x, y, z}; }
    void setWx(double v) { w_.x = v; }
    void setWy(double v) { w_.y = v; }
    void setWz(double v) { w_.z = v; }
    void wReset() { w_ = {}; }

    // position
    double positionX() const { return position_.x; }
    double positionY() const { return position_.y; }
    common::Vector2D positionClone() const { return position_; }
    const common::Vector2D& position() const { return position_; }
    void setPosition(double x, double y) { position_.reset(x, y); }
    void setPositionX(double x) { position_.x = x; }
    void setPositionY(double y) { position_.y = y; }
    void setPositionWithPoint(const common::Vector2D& p) { position_.reset(p.x, p.y); }
    double last_positionX() const { return lastPosition_.x; }
    double last_positionY() const { return lastPosition_.y; }

    int number() const { return number_; }
    void setNumber(int v) { number_ = v; }
    int state() const { return state_; }
    void setState(int v) { state_ = v; }
    int renderType() const { return renderType_; }
    void setRenderType(int v) { renderType_ = v; }
    double radius() const { return radius_; }
    const common::SimpleMatrix3D& rotation() const { return rotation_; }
    const common::Vector2D* pocketPoint() const { return pocketPoint_; }
    double pocketVelo() const { return pocketVelo_; }
    std::int32_t inPocketTime() const { return inPocketTime_; }
    void setInPocketTime(std::int32_t v) { inPocketTime_ = v; }
    IBallView* ballView() const { return ballView_; }
    // The view is not owned; its owner clears it before the view goes away.
    void setBallView(IBallView* view) { ballView_ = view; }
    void clearBallView() { ballView_ = nullptr; }
    const std::string& hash() const { return hash_; }
    std::string toString() const;

  private:
    // The moving tests OR the components' bit patterns: a double is zero (+0 or -0) exactly when
    // all its bits but the sign are clear. This keeps the hot test free of branches.
    static std::uint64_t bitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }
    static bool nonZero(std::uint64_t orOfBits) { return (orOfBits << 1) != 0; }
    std::uint64_t spinBits() const { return bitsOf(w_.x) | bitsOf(w_.y) | bitsOf(w_.z); }

    int number_;
    int state_ = nSTATE_IN_NONE;
    int renderType_;
    double radius_;
    common::Vector2D position_;
    common::Vector2D lastPosition_;
    common::Vector2D velocity_;
    common::Vector3D w_;
    common::SimpleMatrix3D rotation_;
    const common::Vector2D* pocketPoint_ = nullptr;
    double pocketVelo_ = 0;
    std::int32_t inPocketTime_ = 0;
    std::vector<std::shared_ptr<CollisionPoint>> collisions_;
    IBallView* ballView_ = nullptr;
    std::string hash_;
};

using BallPtr = std::shared_ptr<BallData>;

}  // namespace billiard
