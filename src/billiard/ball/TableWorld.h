#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "billiard/ball/BallData.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/TableConfigBase.h"
#include "common/math/Vector2D.h"

namespace billiard {

class TableCushions;

// The contact sounds of a table; the step only hands them volumes.
class ICollisionSounds {
  public:
    virtual ~ICollisionSounds() = default;
    virtual void playBBCollision(double volume) = 0;
    virtual void playBTCLilision(double volume) = 0;
};

// What a shot leaves for the rules: the first ball hit and the number of cushion contacts.
struct ShotBookkeeping {
    BallData* firstCollisionBall = nullptr;
    int collisionLineCount = 0;
    void clear() {
        firstCollisionBall = nullptr;
        collisionLineCount = 0;
    }
};

// What the aiming guide draws, as the last aim prediction left it (CueEngine::updateAim).
struct AimPrediction {
    bool isHitting = false;
    bool gbAngle = false;
    bool firstHitBall = true;
    bool aimBall = false;
    bool targetBallWithStar = false;
    bool hasGuideBallSecondVelo = false;
    bool hasSecondBall = false;
    bool hasThirdBall = false;
    bool hasTargetHitVelo = false;
    std::int32_t hitBallNumber = -1;
    std::int32_t hitBallRenderType = -1;

    common::Vector2D startP;
    common::Vector2D endP;
    common::Vector2D guideBallVeloPos;
    common::Vector2D guideBallSecendVeloPos;
    common::Vector2D targetBallPos;
    common::Vector2D targetBallVeloPos;
    common::Vector2D targetHitPos;
    common::Vector2D targetHitVeloPos;
    common::Vector2D secendTargetBallPos;
    common::Vector2D secendTargetBallVeloPos;
    common::Vector2D thirdTargetBallPos;
    common::Vector2D thirdTargetBallVeloPos;
};

// The box a moving ball sweeps over the rest of a sub-step (the stepper's pair filter).
struct SweepBox {
    double minX, maxX, minY, maxY;
};

// One table, as a physics engine's world: its balls and cue ball, the geometry and the cushion
// constants derived from it, the free lists of ball objects, the stepper's buffers, the facts of
// the shot in play, the sound sink, the frame step and the aim prediction. Everything that plays
// a table (the scene, a re-simulation, the computer's search, a server's room) makes its own, so
// any number of them can run at once, each on its own thread.
class TableWorld {
  public:
    TableWorld() = default;
    explicit TableWorld(bool pcVer) : isPcVer(pcVer) {}
    // Balls hold pointers into each other's records and into the geometry: a world is not copied.
    TableWorld(const TableWorld&) = delete;
    TableWorld& operator=(const TableWorld&) = delete;

    std::vector<BallPtr> balls;
    BallPtr guideBall;
    std::shared_ptr<const TableConfigBase> tableConfig;
    std::shared_ptr<const BallConfigBase> ballConfig;
    bool isPcVer = false;
    // Told the view radius when the ball geometry is set (the 2D ball renderer).
    std::function<void(double)> ballRenderRadiusHook;
    // Milliseconds between the last two ticks of the simulation timer (set by the table view).
    std::uint32_t frameStep = 0;

    ShotBookkeeping book;
    // The table's sound layer; none plays nothing.
    ICollisionSounds* sounds = nullptr;
    // Sub-steps made by the last step on this world, and the balls it sent into a pocket.
    int subSteps = 0;
    int captures = 0;
    AimPrediction aim;

    // Returns the old set to the free lists, then installs `value`. The list is copied first, so
    // passing the current set itself keeps it.
    void setBalls(const std::vector<BallPtr>& value, BallPtr guide);
    BallPtr getBallData(int number, double ballRadius, int renderType = BallData::RENDER_TYPE_NORMAL);
    void releaseAllBalls();
    void releaseBallDatas(const std::vector<BallPtr>& balldatas);
    void releaseBallData(const BallPtr& balldata);
    bool removeBall(const BallPtr& ball);
    // True while every ball the free lists took back had radius r: a numbered ball's list then
    // gives back balls of its number and radius only, so clone() of a numbered ball of radius r
    // equals a BallData::CopyTag copy in every field the physics reads.
    bool freeRadiusIs(double r) const { return !mixedFreeRadii_ && (!anyFreed_ || freedRadius_ == r); }
    std::size_t addBalls(const std::vector<BallPtr>& addBalls);
    // The first geometry set stays; later ones are ignored.
    void setTableConfig(std::shared_ptr<const TableConfigBase> value);
    void setBallConfig(std::shared_ptr<const BallConfigBase> value);

    // What the stepper keeps between steps: the cushion constants of the geometry in use (made by
    // the collision layer when it first meets that geometry) and buffers that keep their capacity.
    struct StepBuffers {
        std::vector<SweepBox> boxes;
        std::vector<double> edges;  // the boxes' edges, one run per edge
        // The boxes' corners once more, per ball (minX, minY, maxX, maxY): x and y side by side.
        std::vector<double> corners;
        // Bit sets over ball positions, `words` 64-bit words each: the balls in play, the moving
        // ones, those whose box keeps clear of the cushions, and per ball the balls its box comes near.
        std::vector<std::uint64_t> inPlay, moving, clear, near;
        // The positions by left box edge, kept from step to step, where it changes little; and the
        // moving and resting balls in that order.
        std::vector<std::uint32_t> byLeft, movers, resters;
        // For sets of one word: the balls whose kept box still holds, those whose kept set is whole,
        // and the pair gap the sets were made with.
        std::uint64_t keptBoxes = 0, keptSets = 0;
        double keptGap = 0;
    };
    std::shared_ptr<const TableCushions> cushionsCache;
    StepBuffers stepBuffers;

    // The aim prediction's private ball copies, made on the first prediction after the geometry
    // is set; they are never in `balls`.
    struct AimCopies {
        explicit AimCopies(double r) : Q(-1, r), T(-1, r), S(-1, r), U(-1, r) {}
        BallData Q, T, S, U;
    };
    AimCopies& aimCopies();

  private:
    // One list per ball number (numbers and their texts name the same lists).
    std::map<int, std::vector<BallPtr>> numberedFree_;
    std::vector<BallPtr> redFree_;
    std::vector<BallPtr> yellowFree_;
    std::unique_ptr<AimCopies> aimCopies_;
    bool anyFreed_ = false;
    bool mixedFreeRadii_ = false;
    double freedRadius_ = 0;
};

}  // namespace billiard
