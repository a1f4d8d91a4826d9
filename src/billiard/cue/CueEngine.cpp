/*
 * Predicts a shot leg by leg for the aiming guide. A leg is either a straight search without a
 * time limit or a roll with friction in simMoveBall, and resolve then turns the contact into new
 * velocities. updateAim chains these: the cue ball to its first contact, its course after that,
 * then the struck ball's course and the ball that one meets. The world's scratch copies carry
 * position and velocity from one stage to the next, so the stages depend on their order.
 */
#include "billiard/cue/CueEngine.h"

#include <cmath>
#include <limits>

#include "billiard/collision/Collision.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/vo/HittingBallVo.h"

namespace billiard {

using common::Vector2D;
using Kind = CollisionPoint::Kind;

namespace {

// As a time limit, this lets a search find a contact at any distance along the course.
constexpr double kUnlimited = std::numeric_limits<double>::infinity();

std::shared_ptr<CollisionPoint> search(TableWorld& world, BallData& b, int except = -1) {
    return CollisionEngine::findFirstCollisionBall(world, b, kUnlimited, except);
}

Vector2D plus(const Vector2D& p, const Vector2D& v, double t = 1) {
    return Vector2D(p.x + v.x * t, p.y + v.y * t);
}

// The -1 for cushions, points and pockets matches the search default that excludes no ball.
int struckNumber(const CollisionPoint& k) {
    return k.kind == Kind::Ball ? static_cast<const BBCollisionPoint&>(k).ballB->number() : -1;
}

}  // namespace

// Rolls the ball to its next contact and returns that contact unresolved, with the ball already
// moved there and slowed. A null result means the ball is at rest, whether it stopped by itself or
// reached the step bound.
std::shared_ptr<CollisionPoint> CueEngine::simMoveBall(TableWorld& world, BallData& ball, double timerStep,
                                                       int exceptNumber) {
    // While the ball stays within the clearance measured at some point of the leg, a step's search
    // would find nothing and is skipped. (|vx| + |vy|) * step bounds the step's travel. A clearance
    // too short for the next step is not measured again for a few steps, where searches are cheaper.
    double clear = 0;
    int measureAfter = 0;
    for (int i = 0; i < MAX_LEG_STEPS; ++i) {
        // The sum is never less than the true speed: velocity (3, 4) with a step of 0.5 gives 3.5,
        // while the ball travels 2.5.
        const double travel = (std::fabs(ball.velocityX()) + std::fabs(ball.velocityY())) * timerStep;
        if (!(travel < clear) && i >= measureAfter) {
            clear = CollisionEngine::searchClearance(world, ball, exceptNumber);
            // A measurement that falls short at step 10 sets 13, so steps 10 to 12 use the plain
            // search.
            if (!(travel < clear)) measureAfter = i + 3;
        }
        if (travel < clear) {
            // Each step spends its travel from the clearance: at 3 a step, 10 falls to 7, 4 and 1,
            // and the next step needs a new measurement.
            clear = clear - travel;
            ball.move(timerStep);
            Collision::updateVelocity(ball, timerStep, true);
            if (!ball.isMoving()) return nullptr;
            continue;
        }
        // The ball is about to move without this being charged to the clearance, so the old value
        // no longer holds.
        clear = 0;
        auto k = CollisionEngine::findFirstCollisionBall(world, ball, timerStep, exceptNumber);
        if (k) {
            // The ball stops at the contact; the rest of the step is not used.
            ball.move(k->time);
            Collision::updateVelocity(ball, k->time, true);
            return k;
        }
        ball.move(timerStep);
        Collision::updateVelocity(ball, timerStep, true);
        if (!ball.isMoving()) return nullptr;
    }
    ball.stopMoving();
    return nullptr;
}

// The mover must already stand at the contact. copyInto is needed for a ball contact, where it
// receives the struck ball before the collision changes it; the other kinds accept null.
void CueEngine::resolve(BallData& mover, const CollisionPoint& k, BallData* copyInto) {
    switch (k.kind) {
        case Kind::Ball: {
            const auto& bb = static_cast<const BBCollisionPoint&>(k);
            bb.ballB->cloneTo(*copyInto);
            Collision::ballBallCollision(mover, *copyInto);
            break;
        }
        case Kind::Line:
            Collision::ballLineCollision(mover, static_cast<const BLCollisionPoint&>(k).angle);
            break;
        case Kind::Point:
        case Kind::Pocket: {
            // (dy, -dx) is perpendicular to the line from the ball's centre to the point, so the
            // point acts as a cushion tangent to the ball. An offset of (3, 4) gives (4, -3).
            const Vector2D& K = *static_cast<const BPCollisionPoint&>(k).point;
            const double dx = K.x - mover.positionX();
            const double dy = K.y - mover.positionY();
            Collision::ballLineCollision(mover, Collision::getAngle(dy, -dx));
            break;
        }
    }
}

// Flags are cleared on every call but most positions are not, so after an early return a position
// is meaningful only if its flag is set.
void CueEngine::updateAim(TableWorld& world, const BallData& gBall, const Vector2D& guideBallAngle,
                          std::int32_t power, double timerStep, bool guideStarWithTarget,
                          bool targetBallStarAngle) {
    AimPrediction& a = world.aim;
    bool &isHitting = a.isHitting, &gbAngle = a.gbAngle, &firstHitBall = a.firstHitBall, &aimBall = a.aimBall,
         &targetBallWithStar = a.targetBallWithStar, &hasGuideBallSecondVelo = a.hasGuideBallSecondVelo,
         &hasSecondBall = a.hasSecondBall, &hasThirdBall = a.hasThirdBall,
         &hasTargetHitVelo = a.hasTargetHitVelo;
    std::int32_t &hitBallNumber = a.hitBallNumber, &hitBallRenderType = a.hitBallRenderType;
    Vector2D &startP = a.startP, &endP = a.endP, &guideBallVeloPos = a.guideBallVeloPos,
             &guideBallSecendVeloPos = a.guideBallSecendVeloPos, &targetBallPos = a.targetBallPos,
             &targetBallVeloPos = a.targetBallVeloPos, &targetHitPos = a.targetHitPos,
             &targetHitVeloPos = a.targetHitVeloPos, &secendTargetBallPos = a.secendTargetBallPos,
             &secendTargetBallVeloPos = a.secendTargetBallVeloPos, &thirdTargetBallPos = a.thirdTargetBallPos,
             &thirdTargetBallVeloPos = a.thirdTargetBallVeloPos;
    TableWorld::AimCopies& sc = world.aimCopies();
    // Q is the cue ball, T the ball struck first, S a second ball met by the cue ball, and U a
    // ball met by T.
    BallData &Q = sc.Q, &T = sc.T, &S = sc.S, &U = sc.U;
    T.wReset();
    S.wReset();
    U.wReset();

    hitBallNumber = -1;
    hitBallRenderType = -1;
    bool full = true;
    // Without a chosen power the first leg rolls at AIM_POW, and later legs jump straight to their
    // contacts without friction.
    if (power == 0) {
        power = AIM_POW;
        full = false;
    }
    firstHitBall = true;
    aimBall = gbAngle = isHitting = targetBallWithStar = hasGuideBallSecondVelo = hasSecondBall =
        hasThirdBall = hasTargetHitVelo = false;
    startP = gBall.positionClone();

    // The first search runs on a copy with the unit direction, so its time is a distance.
    gBall.cloneTo(Q);
    Q.wReset();
    auto k1 = search(world, Q);
    if (!k1) return;
    // From (100, 50) in direction (0.6, 0.8), a time of 50 gives (130, 90).
    endP = plus(gBall.position(), gBall.velocity(), k1->time);

    gBall.cloneTo(Q);
    HittingBallVo::applyShotRule(Q, power, guideBallAngle);
    auto k = simMoveBall(world, Q, timerStep, -1);
    isHitting = Q.isMoving();
    // The shot dies before touching anything, so the line ends where the ball stops. Past this
    // test k is not null, since a null result leaves the ball at rest.
    if (!isHitting) {
        endP = Q.positionClone();
        return;
    }
    // The struck ball itself still lies in the world at the contact, as only its copy was given
    // the hit. Its number is excluded from the next search, which could otherwise find it again at
    // once.
    int e = -1;
    switch (k->kind) {
        case Kind::Pocket:
            gbAngle = false;
            break;
        case Kind::Ball:
            resolve(Q, *k, &T);
            // One time unit of the new velocity stands in as the end point until the search below
            // finds a contact.
            guideBallVeloPos = plus(endP, Q.velocity());
            firstHitBall = aimBall = gbAngle = true;
            e = struckNumber(*k);
            break;
        case Kind::Line:
        case Kind::Point:
            firstHitBall = false;
            resolve(Q, *k, nullptr);
            guideBallVeloPos = plus(endP, Q.velocity());
            gbAngle = true;
            break;
    }

    if (gbAngle) {
        auto k2 = search(world, Q, e);
        if (k2) {
            guideBallVeloPos = plus(Q.position(), Q.velocity(), k2->time);
            if (guideStarWithTarget) {
                std::shared_ptr<CollisionPoint> kk;
                if (full) {
                    // At a chosen power the ball may stop before reaching k2, so it is rolled
                    // again with friction, and no second line is drawn if it does.
                    kk = simMoveBall(world, Q, timerStep, e);
                    if (kk) hasGuideBallSecondVelo = true;
                } else {
                    Q.move(k2->time);
                    hasGuideBallSecondVelo = true;
                    kk = k2;
                }
                if (kk) {
                    switch (kk->kind) {
                        case Kind::Pocket:
                            hasGuideBallSecondVelo = false;
                            break;
                        case Kind::Ball:
                            // T already holds the first struck ball in this case, so the second
                            // one goes into S.
                            if (firstHitBall) {
                                resolve(Q, *kk, &S);
                                hasSecondBall = true;
                            } else {
                                resolve(Q, *kk, &T);  // met after a cushion: it is the struck ball
                            }
                            aimBall = true;
                            break;
                        case Kind::Line:
                        case Kind::Point:
                            resolve(Q, *kk, nullptr);
                            break;
                    }
                }
                if (hasGuideBallSecondVelo) {
                    guideBallSecendVeloPos = plus(Q.position(), Q.velocity());
                    auto k3 = search(world, Q);
                    // The line after the second contact is dropped when nothing lies ahead or when
                    // a pocket comes first.
                    if (!k3 || k3->kind == Kind::Pocket) hasGuideBallSecondVelo = false;
                }
                if (hasSecondBall) {
                    secendTargetBallPos = S.positionClone();
                    secendTargetBallVeloPos = plus(S.position(), S.velocity());
                    if (auto ks = search(world, S)) {
                        S.move(ks->time);
                        secendTargetBallVeloPos = S.positionClone();
                    }
                }
            }
        }
    }

    // T holds a ball of this prediction only when aimBall is set, whether it was hit directly or
    // after a cushion.
    if (aimBall) {
        hitBallNumber = T.number();
        hitBallRenderType = T.renderType();
        targetBallPos = T.positionClone();
        auto k5 = search(world, T);
        if (k5) {
            targetBallVeloPos = plus(T.position(), T.velocity(), k5->time);
            if (targetBallStarAngle) {
                targetBallWithStar = true;
                if (full) {
                    k5 = simMoveBall(world, T, timerStep, -1);
                    // The struck ball stops short of its contact, so its line keeps the straight
                    // end point and nothing after it is predicted.
                    if (!k5) targetBallWithStar = false;
                } else {
                    T.move(k5->time);
                }
            }
            // Here k5 is not null and T stands at that contact, both of which resolve needs.
            if (targetBallWithStar) {
                targetHitPos = T.positionClone();
                if (k5->kind == Kind::Ball) {
                    resolve(T, *k5, &U);
                    hasThirdBall = true;
                    thirdTargetBallPos = U.positionClone();
                    thirdTargetBallVeloPos = plus(U.position(), U.velocity());
                    if (auto ku = search(world, U)) {
                        U.move(ku->time);
                        thirdTargetBallVeloPos = U.positionClone();
                    }
                } else {
                    resolve(T, *k5, nullptr);
                }
                // U's original still lies at the contact and is excluded, for the same reason as
                // the cue ball's first target.
                auto k7 = search(world, T, hasThirdBall ? U.number() : -1);
                if (k7) {
                    hasTargetHitVelo = true;
                    targetHitVeloPos = plus(T.position(), T.velocity(), k7->time);
                }
            }
        }
    }
    // The copies hold no spin for the next prediction.
    T.wReset();
    S.wReset();
    U.wReset();
}

}  // namespace billiard
