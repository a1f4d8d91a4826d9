/*
 * Replays recorded shots on a private set of balls and reports what each shot did and where the
 * balls rest. run() first checks the geometry, the layout and every shot, and builds no ball until
 * all of them pass. It then plays the shots in order on the same slots, so each shot starts from
 * the positions the previous one left. Within a shot, CollisionEngine::step advances the balls
 * until nothing moves or the step cap is reached, and captured balls are taken off between steps.
 */
#include "billiard/collision/SimCollisionEngine.h"

#include <cmath>

#include "billiard/ball/PoolDatas.h"
#include "billiard/ball/TableBounds.h"

namespace billiard {

namespace {
bool finite(const common::Vector2D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
}  // namespace

std::string SimCollisionEngine::validateShot(const HittingBallVo& shot, int maxPower) {
    if (!finite(shot.guideBallPosition)) return "cue-ball position is not finite";
    if (!finite(shot.velocity)) return "direction is not finite";
    if (!finite(shot.guideBallPoint)) return "spin point is not finite";
    const double len = shot.velocity.length();
    // The comparison is negated so that an infinite or NaN length is rejected as well; finite
    // components can still overflow when their length is taken.
    if (!(std::fabs(len - 1) <= 1e-6)) return "direction is not a unit vector";
    if (shot.power < 0 || shot.power > maxPower) return "power out of range";
    if (!(shot.guideBallPoint.modulo2() <= 1 + 1e-9)) return "spin point outside the unit disc";
    return {};
}

std::string SimCollisionEngine::validateLayout(const std::vector<BallSimpleDataVo>& datas) {
    if (datas.size() > SLOT_COUNT) return "more than 16 balls";
    int cue = 0;
    for (const BallSimpleDataVo& s : datas) {
        if (!std::isfinite(s.positionX) || !std::isfinite(s.positionY)) return "ball position is not finite";
        if (s.number == 0) ++cue;
    }
    // run() relies on this: with exactly one ball numbered 0, its cue pointer is set and refers to
    // a single slot.
    if (cue != 1) return "the layout needs exactly one cue ball";
    return {};
}

SimRunResult SimCollisionEngine::run(TableWorld& world, const std::vector<BallSimpleDataVo>& datas,
                                     const std::vector<HittingBallVo>& hitVos) {
    SimRunResult result;
    if (!world.tableConfig || !world.ballConfig) {
        result.error = "the table geometry is not set";
        return result;
    }
    if (std::string e = validateLayout(datas); !e.empty()) {
        result.error = e;
        return result;
    }
    if (hitVos.empty()) {
        result.error = "no shots";
        return result;
    }
    // The index in the message counts from 0, so a fault in the second shot reads "shot 1: ...".
    for (size_t i = 0; i < hitVos.size(); ++i) {
        if (std::string e = validateShot(hitVos[i]); !e.empty()) {
            result.error = "shot " + std::to_string(i) + ": " + e;
            return result;
        }
    }
    std::vector<BallPtr> slots;
    slots.reserve(SLOT_COUNT);
    for (int i = 0; i < SLOT_COUNT; ++i)
        slots.push_back(std::make_shared<BallData>(i, world.ballConfig->RADIUS));
    BallPtr cue;
    // The size check in validateLayout keeps i below SLOT_COUNT, so indexing slots is in range.
    for (size_t i = 0; i < datas.size(); ++i) {
        BallData& s = *slots[i];
        s.setNumber(datas[i].number);
        // A ball the layout already has in a pocket drops before the first step, as the table's
        // tick would drop it; only balls this replay sends down are reported as pocketed.
        s.setState(datas[i].state == BallData::nSTATE_IN_POCKET ? BallData::nSTATE_POCKETED : datas[i].state);
        s.setRenderType(datas[i].renderType);
        s.setPosition(datas[i].positionX, datas[i].positionY);
        s.setLast_position();
        if (datas[i].number == 0) cue = slots[i];
    }

    for (const HittingBallVo& r : hitVos) {
        ShotReport report;
        ShotBookkeeping book;
        for (const BallPtr& s : slots) s->clearCollisionPoints();
        // A cue ball that the previous shot pocketed, or that the layout gave in another state,
        // must be back in play before the stroke.
        if (cue->state() != BallData::nSTATE_IN_PLAY) cue->setState(BallData::nSTATE_IN_PLAY);
        CollisionEngine::strikeCueBall(world, *cue, r, playedPower(r.power));
        bool moving = true;
        while (moving) {
            // Tested before stepping, so at most 20000 steps run. If step 20000 brings everything
            // to rest, the loop ends normally and capped stays false.
            if (report.steps >= MAX_STEPS_PER_SHOT) {
                report.capped = true;
                break;
            }
            moving = CollisionEngine::step(world, slots, PoolDatas::timerMileSec, &book, nullptr);
            ++report.steps;
            // Only the first step and a step that captured a ball leave balls to take off.
            if (report.steps > 1 && world.captures == 0) continue;
            for (const BallPtr& s : slots) {
                // Must read the state before the next line overwrites it. The change to
                // nSTATE_POCKETED also keeps the ball from being reported again in a later pass.
                if (s->state() == BallData::nSTATE_IN_POCKET) report.pocketed.push_back(s->number());
                if (s->state() != BallData::nSTATE_IN_PLAY) s->setState(BallData::nSTATE_POCKETED);
            }
        }
        // The rules take a ball that rests inside a capture zone, as on the live table.
        for (const BallPtr& s : slots) {
            if (s->state() == BallData::nSTATE_IN_PLAY && TableBounds::isBallInPocket(world, *s)) {
                report.pocketed.push_back(s->number());
                s->setState(BallData::nSTATE_POCKETED);
            }
        }
        // After a capped shot balls may still be moving; stopping them lets the next shot start
        // from rest.
        for (const BallPtr& s : slots) s->stopMoving();
        report.firstBallHit = book.firstCollisionBall ? book.firstCollisionBall->number() : -1;
        report.cushionContacts = book.collisionLineCount;
        result.shots.push_back(std::move(report));
    }
    for (const BallPtr& s : slots) {
        if (s->state() != BallData::nSTATE_IN_PLAY) continue;
        BallSimpleDataVo v;
        v.number = s->number();
        v.renderType = s->renderType();
        v.positionX = s->positionX();
        v.positionY = s->positionY();
        v.state = BallData::nSTATE_IN_PLAY;
        result.balls.push_back(v);
    }
    result.ok = true;
    return result;
}

std::vector<BallSimpleDataVo> SimCollisionEngine::setDatasAndStartRun(
    TableWorld& world, const std::vector<BallSimpleDataVo>& datas, const std::vector<HittingBallVo>& hitVos) {
    // An empty list can mean rejected input or that no ball stayed in play; only run()'s ok and
    // error tell the two apart.
    return run(world, datas, hitVos).balls;
}

void SimCollisionEngine::turnCollision(const std::shared_ptr<CollisionPoint>& point) {
    if (point) CollisionEngine::resolve(*point, nullptr);
}

bool SimCollisionEngine::updateAllVelocity(double) {
    return false;
}

}  // namespace billiard
