/*
 * Plays a stroke on a stored layout and works out what it does to the score. play() passes the
 * shot through check(), simulates it on a table built for that call, files each drop into copies
 * of the groups and the holding list, then has the referee judge the result. Everything comes back
 * in Played; the stored layout changes only through rack() and adopt(), so a caller can compare a
 * result with a device's layout through difference() before taking it over.
 */
#include "server/match/MatchTable.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "billiard/ball/BallData.h"
#include "billiard/ball/TableBounds.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/collision/SimCollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "common/math/NumberText.h"
#include "uitls/BallUtils.h"

namespace server {

using billiard::BallData;
using billiard::BallSimpleDataVo;
using billiard::SimCollisionEngine;

namespace {

// The pointer looks into the caller's vector, so it holds only while that vector is left
// unchanged; null means the layout has no ball 0.
const BallSimpleDataVo* cueOf(const std::vector<BallSimpleDataVo>& balls) {
    for (const BallSimpleDataVo& b : balls)
        if (b.number == 0) return &b;
    return nullptr;
}

bool inPlay(const BallSimpleDataVo& b) {
    return b.state == BallData::nSTATE_IN_PLAY;
}

// The standard table, made for each check and replay: the room keeps only the ball records.
void standardTable(billiard::TableWorld& world) {
    world.setTableConfig(std::make_shared<billiard::Table01Config>());
    world.setBallConfig(std::make_shared<billiard::Ball01Config>(0));
}

}  // namespace

billiard::HittingBallVo MatchTable::stroke(const billiard::ServerHittingBallVo& s) {
    billiard::HittingBallVo h;
    h.power = s.power;
    h.guideBallPoint = {s.guideBallPointX, s.guideBallPointY};
    h.guideBallPosition = {s.guideBallPositionX, s.guideBallPositionY};
    h.velocity = {s.velocityX, s.velocityY};
    // This is the end point of the velocity arrow, not a second velocity: a cue ball at (100, 50)
    // with velocity (30, -10) gives (130, 40).
    h.veloWithPosition = {s.guideBallPositionX + s.velocityX, s.guideBallPositionY + s.velocityY};
    return h;
}

// Ownership and held balls must go together with the old layout, or drops of the last rack would
// be filed in the new one.
void MatchTable::rack(std::vector<BallSimpleDataVo> balls) {
    _balls = std::move(balls);
    _groups = {};
    _held.clear();
}

std::string MatchTable::check(const billiard::HittingBallVo& shot, bool freeBall) const {
    if (std::string e = SimCollisionEngine::validateShot(shot); !e.empty()) return e;
    const BallSimpleDataVo* cue = cueOf(_balls);
    if (!cue) return "the table has no cue ball";
    const double x = shot.guideBallPosition.x, y = shot.guideBallPosition.y;
    if (!freeBall) {
        // Without ball in hand the cue ball is struck where it lies, to the bit.
        if (!inPlay(*cue) || x != cue->positionX || y != cue->positionY) return "the cue ball was moved";
        return {};
    }
    // Ball in hand: on the bed, touching no ball, as the placement of the table allows it.
    billiard::TableWorld world;
    standardTable(world);
    const auto& geometry = world.ballConfig;
    // A loose ball that stands for the cue ball in the bounds test; it is not added to the world.
    BallData placed(0, geometry->RADIUS);
    placed.setPosition(x, y);
    if (billiard::TableBounds::isOutOfTable(world, placed)) return "the cue ball is placed off the bed";
    for (const BallSimpleDataVo& b : _balls) {
        // The cue ball's old spot must not block its new one, and a ball out of play has a
        // position that says nothing about the bed: play() leaves it at (0, 0).
        if (b.number == 0 || !inPlay(b)) continue;
        // The small allowance accepts a cue ball laid exactly against another ball when rounding
        // puts the distance a hair under one diameter.
        if (std::hypot(b.positionX - x, b.positionY - y) < geometry->DIAM - 1e-9)
            return "the cue ball is placed on ball " + std::to_string(b.number);
    }
    return {};
}

// The shooter is seat 0 or 1, as it indexes the tallies and 1 - shooter names the opponent. On
// refusal the result returns early with its layout still empty.
MatchTable::Played MatchTable::play(const billiard::HittingBallVo& shot, int shooter, int totalHitCount,
                                    bool freeBall, const std::vector<int>& foulsBefore) const {
    Played p;
    p.refused = check(shot, freeBall);
    if (!p.refused.empty()) return p;
    billiard::TableWorld world;
    standardTable(world);
    billiard::SimRunResult run = SimCollisionEngine::run(world, _balls, {shot});
    // One shot went in, so exactly one report must come out; a failed run without a text of its
    // own gets the general reason.
    if (!run.ok || run.shots.size() != 1) {
        p.refused = run.error.empty() ? "the stroke cannot be played" : run.error;
        return p;
    }
    const billiard::ShotReport& r = run.shots[0];
    // The table plays no stroke longer than its step budget.
    if (r.capped) {
        p.refused = "the stroke runs past the step budget";
        return p;
    }
    p.steps = r.steps;
    p.firstBall = r.firstBallHit;
    p.cushionContacts = r.cushionContacts;

    // Each drop filed as the table's pocket command files it.
    p.groups = _groups;
    p.held = _held;
    // Taken before the drops are filed, because the referee gets both counts: a shooter with 6
    // filed who drops one more of an owned group is judged with 6 at the start and 7 in p.groups.
    const int filedAtStart = _groups.filed[size_t(shooter)];
    // Drop order matters: each ruling sees the groups as the earlier drops left them. An object
    // ball is already in p.pots when it is ruled on, so the first one passes a count of 1, while
    // the cue ball adds nothing to the count.
    for (int number : r.pocketed) {
        if (number != 0) p.pots.push_back(number);
        const Referee::Pot pot =
            Referee::pot(number, shooter, p.firstBall, totalHitCount, int(p.pots.size()), p.groups);
        p.potFaults |= pot.fault;
        if (pot.counts) ++p.counted;
        // A group whose owner is neither 0 nor 1 belongs to nobody yet, so its ball adds to no
        // tally.
        auto fileToOwner = [&p](int n) {
            const int owner = p.groups.owner[size_t(Referee::groupOf(n))];
            if (owner == 0 || owner == 1) ++p.groups.filed[size_t(owner)];
        };
        switch (pot.filing) {
            case Referee::Filing::CueBall:
            case Referee::Filing::Illegal8:
                break;
            case Referee::Filing::Eight:
                // The eight is credited straight to the shooter, without looking up a group owner.
                ++p.groups.filed[size_t(shooter)];
                break;
            case Referee::Filing::Hold:
                p.held.push_back(number);
                break;
            // Owners are set first because fileToOwner() reads them. If seat 1 drops a ball of
            // group 0, seat 1 owns group 0 and seat 0 owns group 1; the held balls then go to the
            // owner of their own group, which may be the opponent, and the list is emptied so that
            // none is filed twice.
            case Referee::Filing::CloseThenToOwner: {
                const int group = Referee::groupOf(number);
                p.groups.owner[size_t(group)] = shooter;
                p.groups.owner[size_t(1 - group)] = 1 - shooter;
                for (int h : p.held) fileToOwner(h);
                p.held.clear();
                fileToOwner(number);
                break;
            }
            case Referee::Filing::ToOwner:
                fileToOwner(number);
                break;
        }
    }

    Referee::Shot facts;
    facts.totalHitCount = totalHitCount;
    facts.shooter = shooter;
    facts.firstBall = p.firstBall;
    facts.cushionContacts = p.cushionContacts;
    facts.pots = p.pots;
    facts.faultMask = p.potFaults;
    facts.filedAtStrokeStart = filedAtStart;
    facts.foulsBefore = foulsBefore;
    p.judgement = Referee::judge(facts, p.groups);

    // The layout at rest in the table's order: balls in play where they stopped, the others down.
    std::map<int, const BallSimpleDataVo*> rest;
    // The pointers look into run.balls, which outlives the map's use. A number that the run does
    // not return is taken as pocketed below.
    for (const BallSimpleDataVo& b : run.balls) rest[b.number] = &b;
    p.balls.reserve(_balls.size());
    for (const BallSimpleDataVo& b : _balls) {
        // Starting from the stored record keeps the number and render type; only state and
        // position are replaced.
        BallSimpleDataVo v = b;
        auto it = rest.find(b.number);
        if (it != rest.end()) {
            v.state = BallData::nSTATE_IN_PLAY;
            v.positionX = it->second->positionX;
            v.positionY = it->second->positionY;
            if (!uitls::BallUtils::isBallInRangeWithPosition(world, v.positionX, v.positionY))
                p.ballOut = true;
        } else {
            v.state = BallData::nSTATE_POCKETED;
            v.positionX = v.positionY = 0;
        }
        p.balls.push_back(v);
    }
    return p;
}

// Takes over the results of an accepted stroke. A refused one must not come here: its layout is
// empty and would wipe the table.
void MatchTable::adopt(const Played& p) {
    _balls = p.balls;
    _groups = p.groups;
    _held = p.held;
}

void MatchTable::placeDownedBalls(std::vector<BallSimpleDataVo>& mine,
                                  const std::vector<BallSimpleDataVo>& theirs) {
    std::map<int, const BallSimpleDataVo*> other;
    for (const BallSimpleDataVo& b : theirs) other[b.number] = &b;
    for (BallSimpleDataVo& b : mine) {
        auto it = other.find(b.number);
        // Only a ball that is down in both layouts is touched, so a disagreement about a ball in
        // play stays visible to difference().
        if (inPlay(b) || it == other.end() || inPlay(*it->second)) continue;
        b.state = it->second->state;
        b.positionX = it->second->positionX;
        b.positionY = it->second->positionY;
    }
}

// Positions are compared exactly, without tolerance. A ball absent from theirs counts as down, and
// a ball found only in theirs is not reported, since the loop walks mine.
std::string MatchTable::difference(const std::vector<BallSimpleDataVo>& mine,
                                   const std::vector<BallSimpleDataVo>& theirs) {
    std::map<int, const BallSimpleDataVo*> other;
    for (const BallSimpleDataVo& b : theirs) other[b.number] = &b;
    for (const BallSimpleDataVo& b : mine) {
        auto it = other.find(b.number);
        const bool theirsInPlay = it != other.end() && inPlay(*it->second);
        if (inPlay(b) != theirsInPlay)
            return "ball " + std::to_string(b.number) +
                   (inPlay(b) ? " down (room: in play)" : " in play (room: down)");
        // Both sides agree on the state by now, so a ball in play here was found in theirs and the
        // iterator can be read.
        if (inPlay(b) && (it->second->positionX != b.positionX || it->second->positionY != b.positionY))
            return "ball " + std::to_string(b.number) + " at " +
                   common::NumberText::format(it->second->positionX) + "," +
                   common::NumberText::format(it->second->positionY) + " (room " +
                   common::NumberText::format(b.positionX) + "," + common::NumberText::format(b.positionY) +
                   ")";
    }
    return {};
}

}  // namespace server
