/*
 * Chooses the computer player's shot for a turn and sends it off, or replays the recorded shot
 * when the game comes from data. The search clones the cue ball and the legal targets, puts a
 * reference ball at each pocket in turn, and lets several builders propose straight, cushion and
 * combination shots as PointAndVo candidates. setPointAtVo scores them; the best pot wins, then
 * the best contact without a pot, then a plain hit at the nearest ball, and the aim is jittered at
 * the end. The builders read _maxPow and _freeBall, so robotHittingBall sets the first before the
 * search and hittingBall sets the second before any builder runs. _trace keeps what the last
 * search saw and chose.
 */
#include "billiard/controller/game/robot/BeginHittingBallCommand.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/ball/BallCopy.h"
#include "billiard/collision/Collision.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/collision/CollisionPoint.h"
#include "billiard/controller/game/robot/RobotConfig.h"
#include "billiard/controller/game/robot/RobotOnlineSender.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/MatchServices.h"
#include "billiard/model/game/TableProxy.h"
#include "billiard/vo/ShotPower.h"
#include "common/math/Math2.h"
#include "uitls/BallUtils.h"

namespace billiard {

using common::Math2;
using common::Vector2D;
using uitls::BallUtils;

// One record for the whole class: hittingBall wipes it at its start, so it describes the latest
// search and has to be read before the next one.
BeginHittingBallCommand::SearchTrace BeginHittingBallCommand::_trace;

namespace {

using F = VarevedGameFacade;
constexpr double D = 24;  // ball diameter in table units

// Copies made during one search; pool copies among them go back to the pool when it ends, in the
// order they were taken.
class Copies {
  public:
    explicit Copies(TableWorld& world) : _world(world) {}
    Copies(const Copies&) = delete;
    Copies& operator=(const Copies&) = delete;
    // Resets the slots from the first taken to the last. The default destruction of the array and
    // the chunks would not give this order, and the pool's later hand-outs depend on it.
    ~Copies() {
        for (std::size_t i = 0; i < _used; ++i) slot(i).reset();
    }
    // The returned pointer stays valid until this object dies: a new chunk is a separate
    // allocation, so growing _chunks moves the chunk pointers but not the copies in them.
    BallData* of(const BallData& b) {
        // Adds a chunk just when the existing ones are full. With 4 slots used and no chunk, 0 ==
        // 0 adds the first; at 36 used, 32 == 32 adds the second.
        if (_used >= kInline && (_used - kInline) == _chunks.size() * kChunk)
            _chunks.push_back(std::make_unique<Slot[]>(kChunk));
        return slot(_used++).emplace(_world, b).get();
    }

  private:
    using Slot = std::optional<BallCopy>;
    // Most searches take a few copies: those stay on the stack.
    static constexpr std::size_t kInline = 4;
    static constexpr std::size_t kChunk = 32;
    // Maps a running index to its storage: 2 is an inline slot, while 40 becomes 36 after the
    // inline ones and lands in chunk 1 at position 4.
    Slot& slot(std::size_t i) {
        if (i < kInline) return _inline[i];
        i -= kInline;
        return _chunks[i / kChunk][i % kChunk];
    }
    TableWorld& _world;
    std::array<Slot, kInline> _inline;
    std::vector<std::unique_ptr<Slot[]>> _chunks;
    std::size_t _used = 0;
};

// Works on its by-value copy, so the caller's vector keeps its length. The sweep in hittingBall
// relies on this, as it goes on rotating the vector it passed in.
Vector2D unit(Vector2D v) {
    v.normalise();
    return v;
}
Vector2D sub(const Vector2D& a, const Vector2D& b) {
    return {a.x - b.x, a.y - b.y};
}
double dist(const Vector2D& a, const Vector2D& b) {
    return Math2::getDestByPoint(a, b);
}

// First contact of b moving straight along dir.
CollisionEngine::Contact pathTest(TableWorld& world, const BallData& b, const Vector2D& dir) {
    // The velocity is set on a copy, so the ball passed in keeps its own motion; the infinite
    // limit leaves the search for a contact open-ended.
    BallCopy m(world, b);
    m->setVelocity(dir.x, dir.y);
    return CollisionEngine::findFirstContact(world, *m, std::numeric_limits<double>::infinity());
}

bool contactWith(const CollisionEngine::Contact& k, int number) {
    // The kind is tested before `other` is followed, so a pocket or cushion contact stops the
    // expression before the ball pointer is used.
    return k.found && k.kind == CollisionPoint::Kind::Ball && k.other->number() == number;
}

// Whether b moving straight along dir first meets the ball numbered `number`; the search is
// skipped when no such ball lies in the way.
bool pathMeets(TableWorld& world, const BallData& b, const Vector2D& dir, int number) {
    BallCopy m(world, b);
    m->setVelocity(dir.x, dir.y);
    if (!CollisionEngine::canMeetBall(world, *m, number)) return false;
    return contactWith(
        CollisionEngine::findFirstContact(world, *m, std::numeric_limits<double>::infinity()),
        number);
}

bool isPocket(const CollisionEngine::Contact& k) {
    return k.found && k.kind == CollisionPoint::Kind::Pocket;
}

// The larger bound comes first. The cast drops any fraction toward zero.
int randomInt(int max, int min) {
    return static_cast<int>(Math2::random(max, min));
}

// Terms of the score are cut toward zero before they are summed.
int cut(double v) {
    return Math2::toInt(v);
}

int currentShooterGroup(const AbstractGameDataProxy& game) {
    return game.getCurrPlayerBallType();
}

// A copy of the cue ball where the turn will find it: a pocketed cue ball comes back on the
// reset spot at the turn start, which may not have happened yet when the search runs.
// Holds the game's table in `slot` for one search, so its helpers need not look it up.
class TableScope {
  public:
    // Scopes may nest: hittingBall opens one and hittingNearestBall another inside it. The inner
    // one finds the slot filled, leaves it alone and restores the same pointer; the outermost one
    // puts back the null.
    explicit TableScope(TableWorld*& slot) : _slot(slot), _old(slot) {
        if (!_slot) _slot = &gameTable();
    }
    TableScope(const TableScope&) = delete;
    TableScope& operator=(const TableScope&) = delete;
    ~TableScope() { _slot = _old; }

  private:
    TableWorld*& _slot;
    TableWorld* _old;
};

// Returns a clone, so neither the reset position nor the state change reaches the real cue ball.
// The caller has to give the clone back with releaseBallData; the result is null when the table
// has no cue ball.
BallPtr cueForSearch(TableWorld& world) {
    if (!world.guideBall) return nullptr;
    BallPtr cue = world.guideBall->clone(world);
    if (cue->state() != BallData::nSTATE_IN_PLAY && world.tableConfig) {
        const auto& p = world.tableConfig->GUIDE_RESET_POSITION;
        cue->setPosition(p.x, p.y);
        cue->setState(BallData::nSTATE_IN_PLAY);
        // The reset spot may be occupied, so the clone is passed through the placement helper
        // after it has been put there.
        BallUtils::moveBallVaildPosition(world, *cue);
    }
    return cue;
}

}  // namespace

// Uses the table cached by TableScope while a search runs and looks it up otherwise, so the
// candidate builders also work when called outside a search.
TableWorld& BeginHittingBallCommand::world() const {
    return _world ? *_world : gameTable();
}

// The strongest shot the default cue allows: a cue power of 8 gives 8 * 5 + 100 = 140.
int BeginHittingBallCommand::defaultMaxPow() {
    return MatchServices::current().defaultCue().power * 5 + 100;
}

// The search runs for player 1 with a robot level above zero in a game that is not from data. A
// game from data takes its shot from the recorded list instead; on other turns no shot is sent,
// but the spin and power limits still go out.
void BeginHittingBallCommand::execute(const platform::mvc::Notification& note) {
    (void)note;
    auto* game = AbstractGameDataProxy::proxy();
    if (!game) return;
    if (game->robotLevel() > 0 && game->currPlayer() == 1 && !game->isFromData()) {
        robotHittingBall();
    } else if (game->isFromData() && !game->reviewHittingVoDatas().empty()) {
        // Limits are refreshed before the recorded shot is sent, because sending it starts the
        // hit.
        game->setMaxPowAndSpin();
        const auto& list = game->reviewHittingVoDatas();
        // The shot count starts at one for the first turn, so shot 1 reads entry 0. A count of 0
        // gives -1 and, like a count past the end of the list, is logged instead of indexed.
        const int idx = game->getTotalHittingBallCount() - 1;
        if (idx >= 0 && idx < static_cast<int>(list.size()))
            sendNotification(F::START_HITTING_BALL_WITH_VO, list[static_cast<size_t>(idx)]);
        else
            MatchServices::current().logError("BeginHittingBallCommand", "no recorded shot for this turn");
    }
    sendNotification(F::SET_MAX_SPIN, game->maxSpin());
    sendNotification(F::SET_MAX_POW, game->maxPow());
}

void BeginHittingBallCommand::robotHittingBall() {
    auto* game = AbstractGameDataProxy::proxy();
    if (!game) return;
    // Must come before hittingBall: the fallback plays at this power and the builders reject or
    // cap candidates against it.
    _maxPow = defaultMaxPow();
    HittingBallVo shot = hittingBall();
    // Applied after the search, so scoring and the limit checks work on the power the search
    // computed, not on the adjusted one.
    shot.power = playedPower(shot.power);
    shot.hitBallCount = static_cast<std::uint32_t>(game->getTotalHittingBallCount());
    shot.isFreeBall = game->currRoundIsFreeBall();
    // A local game gets the shot at once as a notification. Otherwise it is repacked as a server
    // shot under the opponent's user id and handed to RobotOnlineSender.
    if (game->isLocalGame()) {
        shot.plyaerId = static_cast<std::int32_t>(game->currPlayer());
        sendNotification(F::START_HITTING_BALL_WITH_VO, shot);
        return;
    }
    ServerHittingBallVo vo;
    vo.userId = MatchServices::current().opponentUserId();
    vo.ballHittingCount = game->getTotalHittingBallCount();
    vo.guideBallPointX = 0;
    vo.guideBallPointY = 0;
    vo.guideBallPositionX = shot.guideBallPosition.x;
    vo.guideBallPositionY = shot.guideBallPosition.y;
    vo.velocityX = shot.velocity.x;
    vo.velocityY = shot.velocity.y;
    vo.power = shot.power;
    // The first shot uses a fixed 1, later ones a random whole number drawn between 2 and 5. The
    // aim tool travels as a separate argument because it is not among the fields filled in `vo`.
    const double d = game->getTotalHittingBallCount() == 1 ? 1 : randomInt(5, 2);
    RobotOnlineSender::schedule(vo, shot.useAimTool, d);
}

// Compares distances in ball diameters with the threshold for the shot type. The pocket distance
// is truncated and may equal the threshold; the cue distance is not and must exceed it. With a
// threshold of 10, a target 240 units from the pocket gives 10 and qualifies, while a cushion shot
// with the cue 240 units from the target does not.
bool BeginHittingBallCommand::usesGoldenAimTool(const PointAndVo& vo) {
    const int p = Math2::toInt(vo.targetToPocketDist / D);
    const double c = vo.guideToTargetDist / D;
    // The clamp just keeps the table index within 0 to 5; the switch below still looks at the real
    // type, so a type outside the listed cases ends in false.
    const int t = RobotConfig::current().aimTools[static_cast<size_t>(std::clamp(vo.type, 0, 5))];
    switch (vo.type) {
        case _HIT_TYPE_IN_POCKET_DIRECT:
        case _HIT_TYPE_IN_POCKET_WITH_OTHER_BALL:
        case _HIT_TYPE_IN_POCKET_WITH_STAR_WITH_OTHER_BALL:
            return p >= t;
        case _HIT_TYPE_IN_POCKET_WITH_STAR:
            return c > t;
        case _HIT_TYPE_IN_POCKET_TARGET_WITH_STAR:
            return true;
        default:
            return false;
    }
}

// Turns a candidate into one comparable number, stores it in vo.point and returns it. Distances
// count in ball diameters, and each distance penalty is truncated on its own before summing, so
// adding them up first and truncating once could change a close decision.
int BeginHittingBallCommand::setPointAtVo(PointAndVo& vo) const {
    const auto& cfg = RobotConfig::current();
    const double p = vo.targetToPocketDist / D;
    const double c = vo.guideToTargetDist / D;
    int sum = 0;
    // The threshold decides whether the penalty applies, but its size is measured from
    // _VP_TARGET_TO_CLOSE_CONST. Changing one constant without the other alters how large the
    // penalty is right at the threshold.
    if (p < _VP_TARGET_TO_CLOSE_DIST)
        sum += cut(-(_VP_TARGET_TO_CLOSE_CONST - p) * _POINT_SUB_TARGET_TO_CLOSE_POCKET);
    else if (p > _VP_TARGET_TO_FAR_DIST)
        sum += cut(-(p - _VP_TARGET_TO_FAR_DIST) * _POINT_SUB_TARGET_TO_FAR_POCKET);
    if (c > _VP_GUDID_TO_FAR_TO_TARGET_DIST)
        sum += cut(-(c - _VP_GUDID_TO_FAR_TO_TARGET_DIST) * _POINT_SUB_GUIDE_TO_FAR_TARGET);
    if (vo.hitBallVo.power > _VP_BEST_MAX_POW)
        sum -= (vo.hitBallVo.power - _VP_BEST_MAX_POW) * _POINT_SUB_POWER_TOO_BIG;
    if (vo.guideBallInPocket) sum -= _POINT_SUB_GUIDE_BALL_IN_POCKET;
    // Added or subtracted, so a pot and a miss that are otherwise equal end up twice this constant
    // apart.
    sum += vo.targetBallInPocket ? _POINT_TARGET_IN_POCKET : -_POINT_TARGET_IN_POCKET;
    // The range check guards the table index; a type outside 0 to 9 simply earns no type points.
    if (vo.type >= 0 && vo.type < 10) sum += cfg.typePoint[static_cast<size_t>(vo.type)];
    vo.point = sum;
    return sum;
}

// Fills `targets` with clones of the balls the shooter may play and returns the cue clone; the
// caller releases them all. With groups closed and at least 7 balls down it is the 8 alone, with
// groups closed the shooter's own group, and before that everything except types 8 and -2.
BallPtr BeginHittingBallCommand::getSimsAndTargetBall(std::vector<BallPtr>& targets) {
    auto* game = AbstractGameDataProxy::proxy();
    BallPtr cue = cueForSearch(world());
    if (!game) return cue;
    const bool closed = game->isClose8Ball();
    const int group = currentShooterGroup(*game);
    const bool onlyEight = closed && game->getCurrPlayerInPocketBallsLenght() >= 7;
    for (const auto& b : world().balls) {
        if (!b || b == world().guideBall || b->state() != BallData::nSTATE_IN_PLAY ||
            b->number() == REF_BALL_NUMBER)
            continue;
        const int type = BallUtils::get8BallTypeByNumber(b->number());
        if (onlyEight) {
            if (type == 8) {
                targets.push_back(b->clone(world()));
                break;
            }
        } else if (closed) {
            if (type == group) targets.push_back(b->clone(world()));
        } else if (type != 8 && type != -2) {
            targets.push_back(b->clone(world()));
        }
    }
    return cue;
}

// Builds the straight shot that sends `striker` to `ghost`, the centre it must have when touching
// the target. For a combination the striker is another object ball, and endSpeed carries the speed
// the target must still have. It may move the striker, so callers pass a throwaway copy.
std::optional<PointAndVo> BeginHittingBallCommand::directInPocket(BallData& striker, const BallData& target,
                                                                  const Vector2D& ghost, double angle,
                                                                  double L, double endSpeed) {
    if (_freeBall) {
        // With ball in hand the cue is placed two diameters behind the ghost on the shot line. For
        // a target at (200,100) and a pocket point at (300,100) the ghost is (176,100), `angle`
        // points away from the pocket, and the cue goes to (128,100).
        striker.setPosition(ghost.x + 2 * D * Math2::cos(angle), ghost.y + 2 * D * Math2::sin(angle));
        BallUtils::moveBallVaildPosition(world(), striker);
    }
    Copies c(world());
    // Read after the placement above, so the candidate records where the cue ball has to stand for
    // this shot.
    const Vector2D from = striker.positionClone();
    Vector2D u = sub(ghost, from);
    if (u.modulo2() == 0) return std::nullopt;
    u = unit(u);
    auto moved = c.of(striker);
    const double miss = BallUtils::ballMoveAndHitBall(world(), *moved, u, target, ghost);
    // A negative result means the target was not reached along this line, so there is no candidate
    // at all.
    if (miss < 0) return std::nullopt;
    PointAndVo vo;
    vo.targetBallNumber = target.number();
    vo.hitBallVo.guideBallPosition = from;
    vo.hitBallVo.velocity = u;
    vo.targetToPocketDist = L;
    vo.guideToTargetDist = dist(from, target.position());
    if (miss <= BallUtils::MIN_DIST_HIT) {
        auto t = c.of(target);
        // The target copy is put at rest first, so the velocity read after the collision comes
        // from this hit alone.
        t->stopMoving();
        Collision::ballBallCollision(*moved, *t);
        Vector2D e = t->velocityClone();
        Vector2D uu = u;
        auto p = BallUtils::getToPocketPow(world(), *moved, uu, e, L, vo.guideToTargetDist, endSpeed);
        vo.hitBallVo.power = p.hitPow;
        vo.guideBallInPocket = p.guideBallInPocket;
        if (p.hitPow <= _maxPow) {
            vo.type = _HIT_TYPE_IN_POCKET_DIRECT;
            vo.targetBallInPocket = true;
        } else {
            // A pot that needs more than _maxPow is not dropped: it stays as a plain contact at
            // full power, which later competes with the other contacts instead of the pots.
            vo.type = _HIT_TYPE_DIRECT;
            vo.hitBallVo.power = _maxPow;
        }
    } else {
        // The target is hit, but too far from the ghost point to go where intended, so the shot
        // counts as a plain contact with a random power of 30 or more.
        vo.type = _HIT_TYPE_DIRECT;
        vo.hitBallVo.power = randomInt(_maxPow, 30);
    }
    return vo;
}

// Sends the cue ball off one cushion and onto the target, aiming at the ghost position held by
// `aimBall`. If the simulation does not pot the target, the candidate is still returned as a plain
// cushion contact.
std::optional<PointAndVo> BeginHittingBallCommand::guideBallWithStarInPocket(const BallData& cue,
                                                                             const BallData& target,
                                                                             const BallData& aimBall,
                                                                             const EdgeDataVo& edge, double L,
                                                                             double endSpeed) {
    Vector2D v = BallUtils::getVeloAsBallCollisonEdge(world(), cue, aimBall, edge);
    auto p =
        BallUtils::ballHitBallWithStar(world(), cue, v, target, aimBall.positionClone(), L, endSpeed);
    // Up to 30 above the limit is tolerated and then capped below. With _maxPow at 150, a needed
    // 170 is kept and played at 150, while 181 is rejected.
    if (!p || p->hitPow > _maxPow + 30) return std::nullopt;
    PointAndVo vo;
    vo.type = p->targetBallInPocket ? _HIT_TYPE_IN_POCKET_WITH_STAR : _HIT_TYPE_WITH_STAR;
    vo.targetBallNumber = target.number();
    vo.hitBallVo.guideBallPosition = cue.positionClone();
    vo.hitBallVo.velocity = v;
    vo.hitBallVo.power = std::min(p->hitPow, _maxPow);
    vo.targetToPocketDist = p->targetToPocketDist;
    vo.guideToTargetDist = p->guideBallToTargetBallDist;
    vo.targetBallInPocket = p->targetBallInPocket;
    vo.guideBallInPocket = p->guideBallInPocket;
    return vo;
}

// Here the target itself goes off a cushion to reach `ref`. The work runs backwards: first the
// direction the target must leave in, then the ghost one diameter behind it, then the cue's line
// to that ghost. Unlike directInPocket, a missed ghost, too much power or a failed pot yields
// nothing rather than a weaker candidate.
std::optional<PointAndVo> BeginHittingBallCommand::targetWithStarInPocket(const BallData& cue,
                                                                          const BallData& target,
                                                                          const BallData& ref,
                                                                          const EdgeDataVo& edge) {
    Vector2D v = BallUtils::getVeloAsBallCollisonEdge(world(), target, ref, edge);
    const Vector2D ghost{target.positionX() - D * v.x, target.positionY() - D * v.y};
    Vector2D u = sub(ghost, cue.position());
    if (u.modulo2() == 0) return std::nullopt;
    u = unit(u);
    Copies c(world());
    auto moved = c.of(cue);
    const double miss = BallUtils::ballMoveAndHitBall(world(), *moved, u, target, ghost);
    if (miss < 0 || miss > BallUtils::MIN_DIST_HIT) return std::nullopt;
    const double g = dist(cue.position(), target.position());
    Vector2D uu = u;
    auto p = BallUtils::ballInPocketWithStar(world(), uu, target, v, ref, g);
    if (!p || p->hitPow > _maxPow || !p->targetBallInPocket) return std::nullopt;
    PointAndVo vo;
    vo.type = _HIT_TYPE_IN_POCKET_TARGET_WITH_STAR;
    vo.targetBallNumber = target.number();
    vo.hitBallVo.guideBallPosition = cue.positionClone();
    vo.hitBallVo.velocity = u;
    vo.hitBallVo.power = p->hitPow;
    vo.targetToPocketDist = p->targetToPocketDist;
    vo.guideToTargetDist = g;
    vo.targetBallInPocket = true;
    vo.guideBallInPocket = p->guideBallInPocket;
    return vo;
}

// Looks for any line that makes the target the cue ball's first contact, trying up to five random
// aim points near its centre. It is used when the search found no pot.
std::optional<PointAndVo> BeginHittingBallCommand::directHitBall(const BallData& cue,
                                                                 const BallData& target) {
    std::optional<Vector2D> found;
    for (int i = 0; i < 5 && !found; ++i) {
        // An offset of (9,9) lies about 12.7 units from the centre, well within the 24 units at
        // which two balls touch, so the aim still falls on the target. Separate declarators fix
        // the order of the two draws.
        const int dx = randomInt(9, -9), dy = randomInt(9, -9);
        Vector2D u = sub({target.positionX() + dx, target.positionY() + dy}, cue.position());
        if (u.modulo2() == 0) continue;
        u = unit(u);
        if (pathMeets(world(), cue, u, target.number())) found = u;
    }
    if (!found) return std::nullopt;
    PointAndVo vo;
    vo.type = _HIT_TYPE_DIRECT;
    vo.targetBallNumber = target.number();
    vo.hitBallVo.guideBallPosition = cue.positionClone();
    vo.hitBallVo.velocity = *found;
    vo.guideToTargetDist = dist(cue.position(), target.position());
    Copies c(world());
    auto moved = c.of(cue);
    // Run for its effect on the cue copy, which has to be at the contact point before the
    // collision gives the target its velocity.
    BallUtils::ballMoveAndHitBall(world(), *moved, *found, target, target.position());
    auto t = c.of(target);
    t->stopMoving();
    Collision::ballBallCollision(*moved, *t);
    Vector2D e = t->velocityClone();
    Vector2D u = *found;
    // No pocket is being played for, so a fixed 200 stands in for the distance the target should
    // travel.
    auto p = BallUtils::getToPocketPow(world(), *moved, u, e, 200, vo.guideToTargetDist);
    vo.hitBallVo.power = std::min(p.hitPow, _maxPow);
    vo.guideBallInPocket = p.guideBallInPocket;
    return vo;
}

// Tries up to five random aim points near the target by way of one cushion and returns the first
// whose power fits within _maxPow. There is no tolerance above the limit here, unlike in
// guideBallWithStarInPocket.
std::optional<PointAndVo> BeginHittingBallCommand::guideBallWithStarHitTaretBall(const BallData& cue,
                                                                                 const BallData& target,
                                                                                 const EdgeDataVo& edge) {
    // Only the moved copy's centre is read, so one plain copy serves every try; pool copies are
    // taken one a try, as the pool's order after the search depends on them.
    Copies c(world());
    const bool plain = BallCopy::isPlain(world(), target);
    BallData* t2 = nullptr;
    for (int i = 0; i < 5; ++i) {
        if (!t2 || !plain) t2 = c.of(target);
        // Drawn in two statements: the order of argument evaluation differs between compilers.
        const int dx = randomInt(9, -9);
        const int dy = randomInt(9, -9);
        t2->setPosition(target.positionX() + dx, target.positionY() + dy);
        Vector2D v = BallUtils::getVeloAsBallCollisonEdge(world(), cue, *t2, edge);
        auto p = BallUtils::ballHitBallWithStar(world(), cue, v, target, t2->positionClone(), 200, 200);
        if (!p || p->hitPow > _maxPow) continue;
        PointAndVo vo;
        vo.type = _HIT_TYPE_WITH_STAR;
        vo.targetBallNumber = target.number();
        vo.hitBallVo.guideBallPosition = cue.positionClone();
        vo.hitBallVo.velocity = v;
        vo.hitBallVo.power = p->hitPow;
        vo.targetToPocketDist = p->targetToPocketDist;
        vo.guideToTargetDist = p->guideBallToTargetBallDist;
        vo.guideBallInPocket = p->guideBallInPocket;
        return vo;
    }
    return std::nullopt;
}

// The shot used when the search has nothing better: full power at the nearest suitable ball,
// without checking whether the way is free. It gives a default shot if there is no cue ball.
HittingBallVo BeginHittingBallCommand::hittingNearestBall() {
    TableScope scope(_world);
    HittingBallVo vo;
    auto* game = AbstractGameDataProxy::proxy();
    BallPtr cue = cueForSearch(world());
    if (!cue) return vo;
    // Returns the cue clone on the way out; it is created after the null check, so it holds a real
    // ball.
    struct Back {
        TableWorld& w;
        BallPtr& b;
        ~Back() { w.releaseBallData(b); }
    } back{world(), cue};
    const int group = game ? currentShooterGroup(*game) : -1;
    auto nearest = [&](auto accept) {
        BallPtr best;
        double bestDist = 0;
        for (const auto& b : world().balls) {
            if (!b || b == world().guideBall || b->state() != BallData::nSTATE_IN_PLAY ||
                b->number() == REF_BALL_NUMBER)
                continue;
            if (!accept(BallUtils::get8BallTypeByNumber(b->number()))) continue;
            const double d = BallUtils::get2BallsDist(*b, *cue);
            // The strict comparison keeps the earlier ball in table order when two are equally
            // near. `best` shares the table's own ball rather than a clone, so it must not be
            // released.
            if (!best || d < bestDist) {
                best = b;
                bestDist = d;
            }
        }
        return best;
    };
    // Three passes, each wider than the last: the shooter's group (or everything but type -2 while
    // the group is -1), then the 8 once seven balls are down, then whatever is left except type
    // -2. A fixed point is aimed at if all fail.
    BallPtr target = nearest([&](int type) { return group == -1 ? type != -2 : type == group; });
    if (!target && game && game->getCurrPlayerInPocketBallsLenght() >= 7)
        target = nearest([](int type) { return type == 8; });
    if (!target) target = nearest([](int type) { return type != -2; });
    Vector2D aim = target ? target->positionClone() : Vector2D{455, 189};
    // Shifts the aim vertically; a draw of 0.5 moves it by 0.5 * 15 - 8 = -0.5.
    aim.y += Math2::randomSource().next() * 15 - 8;
    Vector2D u = sub(aim, cue->position());
    // A cue ball exactly on the aim point has no direction to normalise, so it shoots along x.
    if (u.modulo2() == 0) u = {1, 0};
    vo.velocity = unit(u);
    vo.guideBallPosition = cue->positionClone();
    vo.veloWithPosition = {vo.guideBallPosition.x + vo.velocity.x, vo.guideBallPosition.y + vo.velocity.y};
    vo.power = _maxPow;
    return vo;
}

// Runs the whole search and returns a shot in every case. Random draws are taken in a fixed
// sequence (fallback, gates, candidates, jitter), so moving a step that draws changes the shots
// produced from the same random source.
HittingBallVo BeginHittingBallCommand::hittingBall() {
    TableScope scope(_world);
    _trace = SearchTrace{};
    auto* game = AbstractGameDataProxy::proxy();
    HittingBallVo fallback = hittingNearestBall();
    const auto& cfg = RobotConfig::current();
    // An override above zero wins over the game's own level, and 1 is used without a game.
    const int level = cfg.clampLevel(_levelOverride > 0 ? _levelOverride : game ? game->robotLevel() : 1);
    std::array<int, 8> g{};
    // All eight are drawn at every level, though only entries 2 to 5 are compared below, so the
    // number of draws does not depend on the level.
    for (auto& v : g) v = randomInt(100, 0);
    _trace.gates = g;
    const auto& row = cfg.gateRow(level);
    // The opening shot has a count of 1 and therefore goes straight to the nearest ball, without
    // search or jitter.
    if (!game || game->getTotalHittingBallCount() <= 1 || !world().guideBall ||
        !world().tableConfig) {
        _trace.fallback = true;
        return fallback;
    }
    _freeBall = game->currRoundIsFreeBall();
    // A roll at or above the row's value opens the method, so with a value of 40 a roll of 40
    // passes and 39 does not; higher values make it rarer. Ball in hand closes all four and leaves
    // the straight shots.
    const bool try2 = !_freeBall && g[2] >= row[2];
    const bool try3 = !_freeBall && g[3] >= row[3];
    const bool try4 = !_freeBall && g[4] >= row[4];
    const bool try5 = !_freeBall && g[5] >= row[5];
    const auto& table = *world().tableConfig;

    std::vector<BallPtr> targets;
    BallPtr S = getSimsAndTargetBall(targets);
    // Gives back the target clones and then the cue clone. Locals die in reverse order, so the
    // copies in `c` go first, then the reference ball leaves the table, and these come last.
    struct Release {
        TableWorld& w;
        std::vector<BallPtr>& list;
        BallPtr& cue;
        ~Release() {
            for (auto& b : list) w.releaseBallData(b);
            if (cue) w.releaseBallData(cue);
        }
    } release{world(), targets, S};

    // The reference ball marks the spot a target must reach. It has to be in play and in the
    // table's list, since the path tests below recognise it as a contact by its number.
    BallPtr ref = world().getBallData(REF_BALL_NUMBER, 12);
    ref->setState(BallData::nSTATE_IN_PLAY);
    auto* tableProxy = TableProxy::tableProxy();
    if (tableProxy)
        tableProxy->addInPocketRefBall(ref);
    else
        world().balls.push_back(ref);
    // Makes takeRefOff harmless to repeat: it is called by hand once the pocket search is over and
    // again by the guard.
    bool refOnTable = true;
    auto takeRefOff = [&] {
        if (!refOnTable) return;
        refOnTable = false;
        if (tableProxy) {
            tableProxy->removeInPocketRefBall();
        } else {
            // Removes the last entry, which is the reference ball as long as nothing else is
            // appended to the list during the search.
            world().balls.pop_back();
            world().releaseBallData(ref);
        }
    };
    // Whatever ends the search, ball 99 must not stay on the table for the simulation to see.
    struct RefGuard {
        decltype(takeRefOff)& off;
        ~RefGuard() { off(); }
    } refGuard{takeRefOff};

    // Parallel to `targets`: lists[i] collects the candidates that pot or touch targets[i],
    // including combinations in which another ball is struck first.
    std::vector<std::vector<PointAndVo>> lists(targets.size());
    auto indexOf = [&](int number) {
        for (size_t i = 0; i < targets.size(); ++i)
            if (targets[i]->number() == number) return static_cast<int>(i);
        return -1;
    };
    Copies c(world());
    // A ball passed only to be read needs no copy of its own where its copy would be plain: a copy
    // of a copy at rest is the same in every field.
    auto readCopy = [&c, &tw = world()](const BallData& b) -> const BallData& {
        return BallCopy::isPlain(tw, b) ? b : *c.of(b);
    };
    const auto& edges = table.BIG_EDGE;
    for (size_t pi = 0; pi < table.POCKET_POS.size() && pi < table.IN_POCKET_REF_POS.size(); ++pi) {
        const Vector2D& pocket = table.POCKET_POS[pi];
        ref->setPositionWithPoint(table.IN_POCKET_REF_POS[pi]);
        BallPtr N;
        double nd = 0;
        for (const auto& b : world().balls) {
            if (!b || b == ref || b->state() != BallData::nSTATE_IN_PLAY) continue;
            const double d = BallUtils::get2BallsDist(*b, *ref);
            if (!N || d < nd) {
                N = b;
                nd = d;
            }
        }
        std::vector<int> work;
        bool blocker = false;
        // A ball closer than one diameter overlaps the reference spot: 20 units away blocks it, 24
        // does not. The pocket is skipped if that is the cue ball or a ball the shooter may not
        // play; otherwise that ball becomes the sole target here and the pocket centre the
        // reference.
        if (N && nd < D) {
            if (N == world().guideBall) continue;
            ref->setPositionWithPoint(pocket);
            blocker = true;
            int idx = indexOf(N->number());
            if (idx < 0) continue;
            work.push_back(idx);
        } else {
            for (size_t i = 0; i < targets.size(); ++i) work.push_back(static_cast<int>(i));
        }
        for (int ti : work) {
            const BallData& orig = *targets[static_cast<size_t>(ti)];
            auto t = c.of(orig);
            auto& out = lists[static_cast<size_t>(ti)];
            if (blocker) {
                Vector2D v = sub(ref->position(), t->position());
                const double r = v.length();
                // Swings the reference ball around the target at constant distance in 5 degree
                // steps, 72 of them making a full turn, until the target's path enters this pocket
                // or meets the reference ball within a diameter of it. If no step fits, the last
                // position stays and the path test below decides.
                for (int k = 0; k < 72; ++k) {
                    Vector2D uv = unit(v);
                    ref->setPosition(t->positionX() + r * uv.x, t->positionY() + r * uv.y);
                    auto hit = pathTest(world(), *t, uv);
                    // The pocket is matched by address, so `pocket` has to remain a reference into
                    // the table's list; a copy would not compare equal.
                    if (isPocket(hit) && hit.point == &pocket) break;
                    if (contactWith(hit, REF_BALL_NUMBER) && dist(ref->position(), pocket) < D) break;
                    v.rotate(Math2::PI / 36);
                }
            }
            Vector2D toRef = sub(ref->position(), t->position());
            if (toRef.modulo2() > 0) {
                const Vector2D u = unit(toRef);
                auto hit = pathTest(world(), *t, u);
                if (contactWith(hit, REF_BALL_NUMBER) || isPocket(hit)) {
                    const double L = dist(ref->position(), t->position());
                    const Vector2D G{t->positionX() - D * u.x, t->positionY() - D * u.y};
                    const double a = Vector2D{-u.x, -u.y}.angle();
                    // Stands at the ghost position as the aim ball for the cushion shots, since
                    // their helper takes a ball rather than a point.
                    auto H = c.of(*ref);
                    H->setPositionWithPoint(G);
                    // The striker is copied for each call because ball in hand moves it, and S
                    // must stay in place for the following candidates.
                    if (auto cand = directInPocket(*c.of(*S), readCopy(*t), G, a, L)) out.push_back(*cand);
                    if (try2)
                        for (const auto& e : edges)
                            if (auto cand = guideBallWithStarInPocket(*S, *t, *H, e, L)) out.push_back(*cand);
                    if (!_freeBall) {
                        const int group = BallUtils::get8BallTypeByNumber(t->number());
                        // Combinations: the cue hits a partner of the same type, which pots the
                        // target. The partner-to-target leg is solved first, because its power
                        // determines how fast the partner must still be moving after the cue
                        // strikes it.
                        for (const auto& partner : targets) {
                            if (partner->number() == t->number() ||
                                BallUtils::get8BallTypeByNumber(partner->number()) != group)
                                continue;
                            auto c1 = directInPocket(*c.of(*partner), readCopy(*t), G, a, L);
                            if (!c1 || c1->type != _HIT_TYPE_IN_POCKET_DIRECT) continue;
                            // Passed as endSpeed for the first leg: a partner shot needing power
                            // 12 asks for 120.
                            const double Fp = c1->hitBallVo.power * 10.0;
                            Vector2D w = sub(G, partner->position());
                            if (w.modulo2() == 0) continue;
                            w = unit(w);
                            const Vector2D G2{partner->positionX() - D * w.x, partner->positionY() - D * w.y};
                            const double a2 = Vector2D{-w.x, -w.y}.angle();
                            // Reuses H for the partner's ghost. The cushion shots at G are
                            // finished by now, and the next partner works from G itself, so the
                            // old position is no longer needed.
                            H->setPositionWithPoint(G2);
                            // The distance covers both legs, so 100 from target to pocket plus 60
                            // between the balls scores as 160.
                            const double L2 = L + dist(t->position(), partner->position());
                            if (try4) {
                                auto cand = directInPocket(*c.of(*S), readCopy(*partner), G2, a2, L2, Fp);
                                // Just a full pot on the first leg makes a combination; the weaker
                                // types that directInPocket can return are dropped. The new type
                                // then selects its own type points and aim tool rule.
                                if (cand && cand->type == _HIT_TYPE_IN_POCKET_DIRECT) {
                                    cand->type = _HIT_TYPE_IN_POCKET_WITH_OTHER_BALL;
                                    out.push_back(*cand);
                                }
                            }
                            if (try5)
                                for (const auto& e : edges) {
                                    auto cand = guideBallWithStarInPocket(*S, *partner, *H, e, L2, Fp);
                                    if (cand && cand->type == _HIT_TYPE_IN_POCKET_WITH_STAR) {
                                        cand->type = _HIT_TYPE_IN_POCKET_WITH_STAR_WITH_OTHER_BALL;
                                        out.push_back(*cand);
                                    }
                                }
                        }
                    }
                }
            }
            // Outside the straight-path test on purpose: a target whose direct way is blocked can
            // still reach the reference ball off a cushion.
            if (try3)
                for (const auto& e : edges)
                    if (auto cand = targetWithStarInPocket(*S, *t, *ref, e)) out.push_back(*cand);
        }
    }

    // Per-target best pot and best safe contact; the earliest wins a tie.
    for (auto& list : lists) {
        std::optional<PointAndVo> pot, safe;
        for (auto& cand : list) {
            setPointAtVo(cand);
            // A pot that also sinks the cue ball stays in the running and merely loses points in
            // setPointAtVo, whereas a contact that does so is left out.
            if (cand.targetBallInPocket) {
                if (!pot || cand.point > pot->point) pot = cand;
            } else if (!cand.guideBallInPocket) {
                if (!safe || cand.point > safe->point) safe = cand;
            }
        }
        if (pot) _trace.potList.push_back(*pot);
        if (safe) _trace.safeList.push_back(*safe);
    }
    // Needed before the contact shots below, whose path tests would otherwise run into the
    // reference ball.
    takeRefOff();

    // Without a pot, more contact shots are added for every target. They are stored even if the
    // cue ball would go down; the final choice filters those out.
    if (_trace.potList.empty()) {
        for (const auto& t : targets) {
            if (auto cand = directHitBall(*S, *t)) {
                setPointAtVo(*cand);
                _trace.safeList.push_back(*cand);
            }
            if (!_freeBall)
                for (const auto& e : edges)
                    if (auto cand = guideBallWithStarHitTaretBall(*S, *t, e)) {
                        setPointAtVo(*cand);
                        _trace.safeList.push_back(*cand);
                    }
        }
    }

    std::optional<PointAndVo> chosen;
    bool isPot = false;
    // Pots are considered first whatever their score, so a pot with 5 points is played ahead of a
    // contact with 50.
    for (const auto& cand : _trace.potList)
        if (!chosen || cand.point > chosen->point) chosen = cand;
    if (chosen) {
        isPot = true;
    } else {
        for (const auto& cand : _trace.safeList)
            if (!cand.guideBallInPocket && (!chosen || cand.point > chosen->point)) chosen = cand;
    }
    _trace.chosen = chosen;
    _trace.fallback = !chosen;

    HittingBallVo shot = chosen ? chosen->hitBallVo : fallback;
    // The level's jitter in thousandths of the unit direction: 20 means up to 0.02 on each axis,
    // roughly one degree. It applies to the fallback shot as well.
    const int jam = cfg.aimJamOf(level);
    const double dx = randomInt(jam, -jam) / 1000.0;
    const double dy = randomInt(jam, -jam) / 1000.0;
    _trace.jitterX = dx;
    _trace.jitterY = dy;
    Vector2D before = shot.velocity;
    Vector2D after{before.x + dx, before.y + dy};
    // Should the jitter cancel the direction completely, the unjittered one is kept so that
    // normalising has something to work on.
    if (after.modulo2() == 0) after = before;
    after = unit(after);
    shot.useAimTool = -1;
    if (isPot) {
        Vector2D a1 = after, a2 = before;
        const double deg = Math2::radiansToDegrees(Math2::acos(a1, a2), 2);
        // The tool is used when the jitter left the aim almost unchanged: a sideways error of
        // 0.003 is about 0.17 degrees and passes, 0.004 is about 0.23 and does not.
        if (deg < 0.2 && usesGoldenAimTool(*chosen)) shot.useAimTool = 0;
    }
    shot.velocity = after;
    if (shot.power > _maxPow) shot.power = _maxPow;
    // Recomputed because the jitter changed the velocity it is derived from, and the candidate
    // builders do not fill it in.
    shot.veloWithPosition = {shot.guideBallPosition.x + shot.velocity.x,
                             shot.guideBallPosition.y + shot.velocity.y};
    return shot;
}

}  // namespace billiard
