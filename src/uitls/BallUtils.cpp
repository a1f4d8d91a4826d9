/*
 * Answers geometry questions about the balls of a TableWorld: who is nearest, where a ball fits,
 * how a rack is laid out, and how hard a shot must be struck. Placement rests on getNearestBall()
 * and its filter passes(), which the free-spot test uses too. The shot estimates run in a chain:
 * bankIntoBall() follows a ball off a cushion, getToPocketPow() works back from the pocket to the
 * strength of the stroke, and moveBallToPocket() tells whether the striking ball drops as well.
 * Several of these move the ball they are given, so the bank estimates work on a BallCopy.
 */
#include "uitls/BallUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "billiard/ball/BallCopy.h"
#include "billiard/ball/IBallView.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/ball/TableBounds.h"
#include "billiard/collision/Collision.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/collision/TableCushions.h"
#include "common/math/DetTrig.h"
#include "common/math/Math2.h"

namespace uitls {

using billiard::BallData;
using billiard::BallPtr;
using billiard::BallsDataVo;
using billiard::BallSimpleDataVo;
using billiard::PoolDatas;
using common::Math2;
using common::Vector2D;

namespace {

bool passes(const BallData& b, const BallData& source, int ballType, bool includeGuideBall,
            const std::vector<int>* exclude, bool includeIPocketBall) {
    if (b.state() != BallData::nSTATE_IN_PLAY && !includeIPocketBall) return false;
    // The source is recognised by number, not by address, so a copy of a ball does not find its
    // own original as a neighbour.
    if (b.number() == source.number()) return false;
    if (b.number() == 0 && !includeGuideBall) return false;
    // A ballType of -1 switches this filter off.
    if (ballType != -1 && BallUtils::get8BallTypeByNumber(b.number()) != ballType) return false;
    if (exclude && std::find(exclude->begin(), exclude->end(), b.number()) != exclude->end()) return false;
    return true;
}

// A spot is free when the ball is on the table and its nearest neighbour under the same filter is
// at least one diameter away; exact touching is allowed.
bool isFreeSpot(billiard::TableWorld& world, BallData& tBall, int ballType, bool includeGuideBall,
                const std::vector<int>* exclude, bool includeIPocketBall) {
    if (BallUtils::isOutOfTable(world, tBall)) return false;
    BallPtr n =
        BallUtils::getNearestBall(world, tBall, ballType, includeGuideBall, exclude, includeIPocketBall);
    return !n || BallUtils::get2BallsDist(*n, tBall) >= world.ballConfig->DIAM;
}

}  // namespace

// The cue ball gets -2 because -1 is taken: it means "any type" in passes() and "no ball" in
// get8BallType(). The 8 and the 0 are tested first, since the range test would put 0 with the
// balls 1 to 7.
int BallUtils::get8BallTypeByNumber(int number) {
    if (number == 8) return 8;
    if (number == 0) return -2;
    if (number <= 7) return 0;
    return 1;
}

int BallUtils::get8BallType(const BallData* ball) {
    return ball ? get8BallTypeByNumber(ball->number()) : -1;
}

// Walks all balls of the world and returns null when none passes the filter. At equal distance the
// ball that comes first in world.balls wins, as only a smaller distance replaces the best.
BallPtr BallUtils::getNearestBall(billiard::TableWorld& world, const BallData& sourceBall, int ballType,
                                  bool includeGuideBall, const std::vector<int>* excludeBallNumbers,
                                  bool includeIPocketBall) {
    BallPtr best;
    double bestDist = 0;
    for (const BallPtr& b : world.balls) {
        if (!passes(*b, sourceBall, ballType, includeGuideBall, excludeBallNumbers, includeIPocketBall))
            continue;
        const double d = get2BallsDist(*b, sourceBall);
        if (!best || d < bestDist) {
            best = b;
            bestDist = d;
        }
    }
    return best;
}

double BallUtils::get2BallsDist(const BallData& ball1, const BallData& ball2) {
    return Math2::getDist(ball1.positionX(), ball1.positionY(), ball2.positionX(), ball2.positionY());
}

bool BallUtils::isOutOfTable(billiard::TableWorld& world, const BallData& ball) {
    return billiard::TableBounds::isOutOfTable(world, ball);
}

// Shifts the ball until it overlaps no neighbour and lies on the table, first by pushing it away
// from the nearest ball, then by a search around the reset spot. Both stages are bounded, so it
// ends even on a crowded table. The ball is changed in place.
void BallUtils::moveBallVaildPosition(billiard::TableWorld& world, BallData& tBall, int ballType,
                                      bool includeGuideBall, const std::vector<int>* excludeBallNumbers,
                                      bool includeIPocketBall) {
    const double diam = world.ballConfig->DIAM;
    const Vector2D reset = world.tableConfig->GUIDE_RESET_POSITION;
    // Counts the failed tries since the last reset and makes each following push longer.
    int a = 0;
    for (int attempt = 0; attempt < MAX_PLACEMENT_ATTEMPTS; ++attempt) {
        BallPtr n =
            getNearestBall(world, tBall, ballType, includeGuideBall, excludeBallNumbers, includeIPocketBall);
        // With no neighbour under the filter only the table bounds can be broken, and one pull-in
        // settles that.
        if (!n) {
            if (isOutOfTable(world, tBall)) billiard::TableBounds::pullIn(world, tBall, nullptr);
            return;
        }
        const double d = get2BallsDist(*n, tBall);
        if (d < diam) {
            Vector2D v(tBall.positionX() - n->positionX(), tBall.positionY() - n->positionY());
            const double L = v.length();
            if (L == 0) {
                v.reset(diam + 0.01 + a * 3, 0);  // no direction: push along +x
            } else {
                // Scales the vector between the centres so that the push clears the overlap by a
                // little. With a diameter of 20 and a distance of 15 on the first try the factor
                // is 5 / 15 + 0.01, a push of 5.15, which leaves 20.15 between the centres. Each
                // further try adds 3 to the factor, so the ball leaps past a cluster instead of
                // creeping through it.
                v.scale(((diam - L) / L + 0.01) + a * 3);
            }
            tBall.setPosition(tBall.positionX() + v.x, tBall.positionY() + v.y);
            if (isOutOfTable(world, tBall)) billiard::TableBounds::pullIn(world, tBall, &v);
        } else {
            if (!isOutOfTable(world, tBall)) return;
            // Pulling the ball in can lay it on another ball, so the loop goes round again instead
            // of returning.
            billiard::TableBounds::pullIn(world, tBall, nullptr);
        }
        a = a + 1;
        // After five tries the ball starts afresh from the reset spot with short pushes.
        if (a == 5) {
            tBall.setPositionWithPoint(reset);
            a = 0;
        }
    }
    // The last push of the loop has not been tested yet.
    if (isFreeSpot(world, tBall, ballType, includeGuideBall, excludeBallNumbers, includeIPocketBall)) return;
    // The pushes did not find room: search rings around the reset spot, nearest first.
    for (int k = 0; k <= 400; ++k) {
        const double r = k * 2.0;
        // Ring 0 is the reset spot itself, a single point. The point count grows with the radius
        // to keep the gaps small: ring 10 has radius 20 and 38 points, about 3.3 apart. The last
        // ring reaches a radius of 800.
        const int m = k == 0 ? 1 : 8 + 3 * k;
        for (int i = 0; i < m; ++i) {
            const double ang = (2 * Math2::PI * i) / m;
            tBall.setPosition(reset.x + r * common::DetTrig::cos(ang),
                              reset.y + r * common::DetTrig::sin(ang));
            if (isFreeSpot(world, tBall, ballType, includeGuideBall, excludeBallNumbers, includeIPocketBall))
                return;
        }
    }
    tBall.setPositionWithPoint(reset);  // a full table: nothing better exists
}

void BallUtils::moveOutBall(billiard::TableWorld& world, BallData& ball) {
    billiard::TableBounds::moveOutBall(world, ball);
}

bool BallUtils::isBallInPocket(billiard::TableWorld& world, BallData& ball) {
    return billiard::TableBounds::isBallInPocket(world, ball);
}

bool BallUtils::isBallInRange(billiard::TableWorld& world, const BallData& ball) {
    // A ball out of play has no place on the bed to check, so it passes.
    if (ball.state() != BallData::nSTATE_IN_PLAY) return true;
    return isBallInRangeWithPosition(world, ball.positionX(), ball.positionY());
}

bool BallUtils::isBallInRangeWithPosition(billiard::TableWorld& world, double pX, double pY) {
    const auto& range = world.tableConfig->TABLE_RANGE;
    // TABLE_RANGE holds the x limits first, then the y limits. Each side gets 15 units of slack:
    // with an upper x limit of 500, a ball at 515 is still in range and one at 516 is not.
    return !(pX < range[0] - 15 || pX > range[1] + 15 || pY < range[2] - 15 || pY > range[3] + 15);
}

// Restores a layout when records are given, or else builds a random rack. Either way the cue ball
// is returned in vo.guideBall and not in vo.balls. The restoring path returns before any random
// number is drawn.
BallsDataVo BallUtils::init8Balls(billiard::TableWorld& world,
                                  const std::vector<BallSimpleDataVo>* simpleBallDatas,
                                  common::IRandomSource* random) {
    const auto& table = *world.tableConfig;
    const auto& ballCfg = *world.ballConfig;
    BallsDataVo vo;
    vo.ballCount = static_cast<std::uint32_t>(table.TYPE_8BALL_BALL_COUNT);
    vo.setSpace = ballCfg.RADIUS;
    vo.radiusSqrt3 = ballCfg.RADIUS_SQR_3;
    vo.guideBall = initGuideBall(world);
    if (simpleBallDatas) {
        for (const BallSimpleDataVo& s : *simpleBallDatas) {
            // The cue ball was already made by initGuideBall(), so its record only overwrites
            // position and state; without such a record it keeps its starting spot.
            if (s.number == 0) {
                vo.guideBall->setPosition(s.positionX, s.positionY);
                vo.guideBall->setState(s.state);
                continue;
            }
            BallPtr b = world.getBallData(s.number, ballCfg.RADIUS, BallData::RENDER_TYPE_NORMAL);
            b->setState(s.state);
            b->setPosition(s.positionX, s.positionY);
            vo.balls.push_back(b);
        }
        return vo;
    }
    common::IRandomSource& rng = random ? *random : Math2::randomSource();
    const int count = table.TYPE_8BALL_BALL_COUNT;
    std::vector<BallPtr>& balls = vo.balls;
    for (int i = 1; i <= count; ++i) {
        BallPtr b = world.getBallData(i, ballCfg.RADIUS, BallData::RENDER_TYPE_NORMAL);
        b->setState(BallData::nSTATE_IN_PLAY);
        balls.push_back(b);
    }
    // An injected source that breaks its [0, 1) promise must not index outside the rack.
    auto position = [count](double u) { return std::clamp(Math2::toInt(u * count), 0, count - 1); };
    // Each round swaps two drawn places, so the shuffle takes two draws per ball whatever the
    // values are. A seeded source therefore stays in step from rack to rack.
    for (int i = 0; i < count; ++i) {
        const int a = position(rng.next());
        const int b = position(rng.next());
        std::swap(balls[a], balls[b]);
    }
    // Index 4 is the middle of the third row, as the rows begin at indices 0, 1, 3, 6 and 10.
    for (int i = 0; i < count; ++i) {
        if (balls[i]->number() == 8) {
            std::swap(balls[i], balls[4]);
            break;
        }
    }
    // Indices 10 and 14 are the two back corners, which must hold different types. The front ball
    // goes to 10; if it is ball 3, the first ball above 8 found in the list goes to 14. The front
    // ball cannot be the 8, which was moved to index 4 just before.
    const int g = get8BallTypeByNumber(balls[0]->number());
    std::swap(balls[0], balls[10]);
    for (int i = 0; i < count; ++i) {
        // The 8 has a type of its own and would count as different, which would move it from the
        // middle to a corner.
        if (i == 4) continue;
        if (get8BallTypeByNumber(balls[i]->number()) != g) {
            if (i != 14) std::swap(balls[i], balls[14]);
            break;
        }
    }
    double x = table.TYPE_8BALL_TARGET_BALL_POS.x;
    const double y0 = table.TYPE_8BALL_TARGET_BALL_POS.y;
    int r = 0, k = 0;
    for (int i = 0; i < count; ++i) {
        // Only the last row draws a tiny random shift along x, below 0.00001, so racks with the
        // same order still differ slightly in their layout.
        const double j = r == 4 ? rng.next() * 0.00001 : 0;
        // A row starts r radii above the centre line and steps down by two radii per ball: the row
        // with r = 2 lies at +2, 0 and -2 radii from y0.
        balls[i]->setPosition(x + j, y0 + r * vo.setSpace - (k * 2) * vo.setSpace);
        balls[i]->stopMoving();
        balls[i]->setState(BallData::nSTATE_IN_PLAY);
        k = k + 1;
        // Row r holds r + 1 balls; once it is full, the next one starts a row spacing further
        // along x.
        if (k > r) {
            k = 0;
            x = x + vo.radiusSqrt3;
            r = r + 1;
        }
    }
    return vo;
}

BallPtr BallUtils::initGuideBall(billiard::TableWorld& world) {
    BallPtr b = world.getBallData(0, world.ballConfig->RADIUS, BallData::RENDER_TYPE_NORMAL);
    b->setState(BallData::nSTATE_IN_PLAY);
    b->setPositionWithPoint(world.tableConfig->TYPE_8BALL_GUIDE_BALL_POS);
    b->stopMoving();
    return b;
}

void BallUtils::setBallAlphaAsMove(billiard::TableWorld& world, BallData& ball) {
    BallPtr n = getNearestBall(world, ball, -1, true);
    // Without another ball in play, or without a view, the alpha is left as it was.
    if (!n || !ball.ballView()) return;
    // Overlapping means that the centres are closer than two radii; the measure covers the cue
    // ball too, because the search above includes it.
    ball.ballView()->setBallAlpha(get2BallsDist(*n, ball) < 2 * world.ballConfig->RADIUS ? 0.99 : 1);
}

void BallUtils::initBallsFromBallSimpleDatas(billiard::TableWorld& world,
                                             const std::vector<BallSimpleDataVo>& datas) {
    std::vector<BallPtr> list;
    BallPtr cue;
    for (const BallSimpleDataVo& s : datas) {
        BallPtr b = world.getBallData(s.number, world.ballConfig->RADIUS, s.renderType);
        // Each record is put in play whatever state it carries.
        b->setState(BallData::nSTATE_IN_PLAY);
        b->setPosition(s.positionX, s.positionY);
        b->setLast_position();
        list.push_back(b);
        // Only a ball 0 of the normal render type becomes the cue ball; without one, a null cue is
        // handed to the world.
        if (s.number == 0 && s.renderType == BallData::RENDER_TYPE_NORMAL) cue = b;
    }
    world.setBalls(list, cue);
}

void BallUtils::genCurrBallSimpleVos(billiard::TableWorld& world, std::vector<BallSimpleDataVo>* vos,
                                     bool onlyInPlayed) {
    if (!vos) return;
    vos->clear();
    for (const BallPtr& b : world.balls) {
        // The cue ball is kept even when it is down, so a list limited to balls in play can still
        // contain one that is not.
        if (onlyInPlayed && b->state() != BallData::nSTATE_IN_PLAY && b != world.guideBall) continue;
        BallSimpleDataVo s;
        s.number = b->number();
        s.positionX = b->positionX();
        s.positionY = b->positionY();
        s.renderType = b->renderType();
        s.state = b->state();
        vos->push_back(s);
    }
}

int BallUtils::countInPocketBalls(billiard::TableWorld& world, bool withOutGuideBall) {
    int n = 0;
    for (const BallPtr& b : world.balls) {
        if (withOutGuideBall && b == world.guideBall) continue;
        // Any state other than in play counts as pocketed here.
        if (b->state() != BallData::nSTATE_IN_PLAY) ++n;
    }
    return n;
}

// --- the computer opponent's shot geometry

namespace {

using billiard::Collision;
using billiard::CollisionEngine;
using billiard::CollisionPoint;
using billiard::InPocketPow;

// An infinite time limit makes the search look along the whole path instead of one time step.
CollisionEngine::Contact searchUnlimited(billiard::TableWorld& world, BallData& b) {
    return CollisionEngine::findFirstContact(world, b, std::numeric_limits<double>::infinity());
}

double clampSpeed(double v) {
    if (!(v < BallUtils::MAX_ESTIMATED_SPEED)) return BallUtils::MAX_ESTIMATED_SPEED;  // also NaN
    return v < 0 ? 0 : v;
}

bool isBallContactWith(const CollisionEngine::Contact& k, int number) {
    return k.found && k.kind == CollisionPoint::Kind::Ball && k.other->number() == number;
}

// Sends B, a copy of `source`, along `velo` off the first cushion it meets into the ball numbered
// `target`. False when a ball comes first or the bank misses; else B lies at the contact and
// `dist` holds the length of its path.
bool bankIntoBall(billiard::TableWorld& world, BallData& B, const BallData& source, const Vector2D& velo,
                  int target, double& dist) {
    // B must still lie where the source lies, because the first leg is measured from the source.
    B.setVelocityWithPoint(velo);
    double d = 0;
    auto k = searchUnlimited(world, B);
    // The first contact has to be a cushion; meeting a ball or nothing at all ends the attempt.
    if (!k.found || k.kind != CollisionPoint::Kind::Line) return false;
    B.move(k.time);
    d = d + BallUtils::get2BallsDist(source, B);
    // The bounce must come before the second search, which follows B's new direction.
    Collision::ballLineCollision(B, k.angle);
    if (!CollisionEngine::canMeetBall(world, B, target)) return false;
    k = searchUnlimited(world, B);
    if (!isBallContactWith(k, target)) return false;
    // B's place at the cushion is kept because the move overwrites it; legs of 30 and 40 give a
    // path of 70.
    const Vector2D P = B.positionClone();
    B.move(k.time);
    dist = d + Math2::getDestByPoint(P, B.position());
    return true;
}

}  // namespace

// The start speed needed to have endVelo left after dist. The terms reduce to the root of endVelo
// squared plus dist squared, so the root is never taken of a negative number: an end speed of 3
// over a distance of 4 gives 5.
double BallUtils::getPowAsAcc(double endVelo, double dist) {
    return std::sqrt((endVelo * endVelo) - (2 * dist) * (-dist / 2));
}

// Works backwards from the pocket: the speed the target needs, the speed the striker needs at
// contact, then its speed at the start. Speed cap aside, an end speed of 0, 400 to the pocket, a
// straight hit and 300 to the target give 400, 400 and 500, so a hitPow of 50. The striking ball
// must come in with its direction after the contact, and it is moved here, so callers pass a copy.
InPocketPow BallUtils::getToPocketPow(billiard::TableWorld& world, BallData& souceBall, Vector2D& sourceVele,
                                      Vector2D& targetVelo, double targetToPocketDist,
                                      double guideBallToTargetBallDist, double finalPow) {
    const double angle = Math2::acos(sourceVele, targetVelo);
    const double vt = getPowAsAcc(finalPow, targetToPocketDist);
    // A thin hit passes on little speed, so the division can grow without bound near a right angle
    // and turns negative beyond it; the clamp brings these to the maximum and to 0.
    const double vc = clampSpeed(vt / common::DetTrig::cos(angle));
    const double vs = clampSpeed(getPowAsAcc(vc, guideBallToTargetBallDist));
    const std::int32_t hitPow = Math2::toInt(vs / 10);
    // A head-on contact leaves the striker without a direction: it keeps no speed.
    const double len = souceBall.velocityLength();
    if (len > 0 && std::isfinite(len)) {
        souceBall.velocityNormalise();
        // The striker keeps the part of its speed across the line of the hit: 400 at 30 degrees
        // leaves 200.
        souceBall.velocityScale(vc * common::DetTrig::sin(angle));
    } else {
        souceBall.velocityReset();
    }
    InPocketPow result;
    if (moveBallToPocket(world, souceBall) == STATE_TARGET_BALL_INTO_POCKET) result.guideBallInPocket = true;
    result.hitPow = hitPow;
    result.guideFinalPow = vc;
    result.angle = angle;
    result.targetToPocketDist = targetToPocketDist;
    result.guideBallToTargetBallDist = guideBallToTargetBallDist;
    return result;
}

// Follows the ball in fixed time steps towards the pocket that captures it at the start. Without
// such a pocket the ball is not moved at all; otherwise it is left where the run ended.
int BallUtils::moveBallToPocket(billiard::TableWorld& world, BallData& targetBall) {
    // Only a capture at the start counts, and a capture comes before any other contact.
    const Vector2D* captured = CollisionEngine::pocketCapturing(world, targetBall);
    if (!captured) return STATE_BALL_NOT_COLLISON_POCKET;
    const Vector2D pocket = *captured;
    // A speed that is not finite would spoil each position after it, so the ball is turned down
    // before the first step.
    if (!std::isfinite(targetBall.velocityX()) || !std::isfinite(targetBall.velocityY()))
        return STATE_VELO_TO_LOW;
    const double dist = world.tableConfig->IN_POCKET_DIST;
    for (int i = 0; i < MAX_POCKET_STEPS; ++i) {
        targetBall.move(PoolDatas::timerMileSec);
        Collision::updateVelocity(targetBall, PoolDatas::timerMileSec);
        // The distance is tested before the speed, so a ball that comes to rest within reach of
        // the pocket still counts as in.
        if (Math2::getDestByPoint(targetBall.position(), pocket) <= dist)
            return STATE_TARGET_BALL_INTO_POCKET;
        if (!targetBall.isMoving()) return STATE_VELO_TO_LOW;
    }
    // Running out of steps is treated like a ball that is too slow.
    return STATE_VELO_TO_LOW;
}

// Rolls sourceBall along velo and returns how far its centre at the contact is from the wanted
// spot, so 0 is a perfect hit. A result of -1 means that the target is not the first thing met.
// The velocity of sourceBall is overwritten in either case, and its position too when the hit
// succeeds.
double BallUtils::ballMoveAndHitBall(billiard::TableWorld& world, BallData& sourceBall, const Vector2D& velo,
                                     const BallData& targetBall, const Vector2D& hitPositon) {
    sourceBall.setVelocityWithPoint(velo);
    if (!CollisionEngine::canMeetBall(world, sourceBall, targetBall.number())) return -1;
    auto k = searchUnlimited(world, sourceBall);
    if (!isBallContactWith(k, targetBall.number())) return -1;
    sourceBall.move(k.time);
    return Math2::getDestByPoint(sourceBall.position(), hitPositon);
}

// Finds the unit direction that sends a ball off the given cushion into another ball. Both balls
// are turned into a frame where the cushion runs level, the bounce is solved there by mirroring,
// and the answer is turned back.
Vector2D BallUtils::getVeloAsBallCollisonEdge(billiard::TableWorld& world, const BallData& ball,
                                              const BallData& refHitBall, const billiard::EdgeDataVo& edge) {
    double c, s;
    const billiard::TableCushions* cushions = CollisionEngine::cushions(world);
    const auto& bigEdges = world.tableConfig->BIG_EDGE;
    // The edge is recognised by its address inside BIG_EDGE, so a copy with equal values takes the
    // computed branch. The cushions must also belong to the current table, or the index would pick
    // a turn of another one.
    if (cushions && &cushions->table() == world.tableConfig.get() && !bigEdges.empty() &&
        &edge >= bigEdges.data() && &edge < bigEdges.data() + bigEdges.size()) {
        // One of the table's long cushions: its turn was derived once.
        const auto& turn = cushions->bigEdgeTurns()[static_cast<std::size_t>(&edge - bigEdges.data())];
        c = turn.cos;
        s = turn.sin;
    } else {
        const double a = Collision::getAngle(edge.end.x - edge.start.x, edge.end.y - edge.start.y);
        c = Math2::cos(-a);
        s = Math2::sin(-a);
    }
    const Vector2D B = Math2::rotateCalculate(ball.positionX(), ball.positionY(), s, c, true);
    const Vector2D H = Math2::rotateCalculate(refHitBall.positionX(), refHitBall.positionY(), s, c, true);
    const Vector2D E = Math2::rotateCalculate(edge.start.x, edge.start.y, s, c, true);
    // The mirror line is where a ball's centre lies when it touches the cushion: one radius from
    // the cushion toward the field (the field's centre tells the side in the turned frame).
    const auto& range = world.tableConfig->TABLE_RANGE;
    const Vector2D mid =
        Math2::rotateCalculate((range[0] + range[1]) / 2, (range[2] + range[3]) / 2, s, c, true);
    const double R = world.ballConfig->RADIUS;
    const double L = mid.y > E.y ? E.y + R : E.y - R;
    // The flag only gives the sign of the x part: the path runs towards +x when the ball starts
    // left of the one to be hit.
    const bool bIsLeft = B.x <= H.x;
    const Vector2D& left = bIsLeft ? B : H;
    const Vector2D& right = bIsLeft ? H : B;
    const double dx = std::fabs(B.x - H.x);
    const double hl = L - left.y;
    const double hr = L - right.y;
    // The heights below the mirror line add up as if the second ball lay beyond it. With the line
    // at 100 and balls at (0, 40) and (60, 80), they are 60 and 20, so the vector is (60, 80): the
    // ball meets the line at x = 45 and comes down on the second ball.
    const Vector2D bv = bIsLeft ? Vector2D(dx, hl + hr) : Vector2D(-dx, hl + hr);
    Vector2D out = Math2::rotateCalculate(bv.x, bv.y, s, c, false);
    out.normalise();
    return out;
}

// Estimates a shot where the striking ball goes off a cushion before it hits the target. Copies
// are moved, so both balls passed in stay as they are; no value comes back when the bank fails.
std::optional<InPocketPow> BallUtils::ballHitBallWithStar(billiard::TableWorld& world,
                                                          const BallData& sourceBall, const Vector2D& velo,
                                                          const BallData& targetBall,
                                                          const Vector2D& hitPosition,
                                                          double targetBallToPocketDist, double finalPow) {
    billiard::BallCopy copy(world, sourceBall);
    BallData& B = *copy;
    double d = 0;
    if (!bankIntoBall(world, B, sourceBall, velo, targetBall.number(), d)) return std::nullopt;
    const double e = Math2::getDestByPoint(B.position(), hitPosition);
    // The direction must be read before the collision below, which changes B's velocity;
    // getToPocketPow() needs the old direction as well as the new velocity.
    Vector2D dir = B.velocityClone();
    dir.normalise();
    billiard::BallCopy target(world, targetBall);
    Collision::ballBallCollision(B, *target);
    Vector2D tdir = target->velocityClone();
    tdir.normalise();
    InPocketPow result = getToPocketPow(world, B, dir, tdir, targetBallToPocketDist, d, finalPow);
    // The power is estimated even for a contact too far from the wanted spot; only this flag tells
    // the two cases apart.
    if (e < MIN_DIST_HIT) result.targetBallInPocket = true;
    return result;
}

// Estimates a shot where the struck ball itself goes off a cushion. The banked path up to
// targetBall takes the place of the distance to the pocket, and reaching targetBall counts as
// success, so the flag is set whenever a value is returned.
std::optional<InPocketPow> BallUtils::ballInPocketWithStar(billiard::TableWorld& world,
                                                           Vector2D& guideBallVelo,
                                                           const BallData& sourceBall, Vector2D& velo,
                                                           const BallData& targetBall,
                                                           double guideBallToTargetDist) {
    billiard::BallCopy copy(world, sourceBall);
    BallData& B = *copy;
    double d = 0;
    if (!bankIntoBall(world, B, sourceBall, velo, targetBall.number(), d)) return std::nullopt;
    InPocketPow result = getToPocketPow(world, B, guideBallVelo, velo, d, guideBallToTargetDist);
    result.targetBallInPocket = true;
    return result;
}

BallPtr BallUtils::getRandomTargetBall(billiard::TableWorld& world) {
    const auto& balls = world.balls;
    const int n = static_cast<int>(balls.size());
    auto usable = [](const BallPtr& b) { return b->state() == BallData::nSTATE_IN_PLAY && b->number() != 0; };
    if (n == 0) return nullptr;
    // Eleven random tries come first; when few balls are left they may all miss, and the scan
    // below then takes the first usable ball, so null means that there is none.
    for (int i = 0; i < 11; ++i) {
        const int idx = Math2::toInt(Math2::random(n - 1, 0));
        if (idx >= 0 && idx < n && usable(balls[idx])) return balls[idx];
    }
    for (const BallPtr& b : balls)
        if (usable(b)) return b;
    return nullptr;
}

}  // namespace uitls
