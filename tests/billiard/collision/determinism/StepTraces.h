/*
 * Drives the engines with seeded input and reduces all they produce to one number per kind of run.
 * shots(), aims() and searches() share a path: layout() picks spots, ballsOf() makes balls from
 * them, an engine call works on these, and the put() functions fold the outcome into an Fnv. The
 * result depends on the order of the random draws and of the folded values, so reordering either
 * changes the hash even when the physics is the same. The world passed in needs its table and ball
 * configs set beforehand. Where a run places its balls in the world, it takes them out again
 * before the next case.
 */
#pragma once

// Seeded shots, aims and searches through the stepper, the live table's step, the aim prediction
// and the one-ball search, each kind folded into one 64-bit hash of every double it produces
// (positions, velocities and spins after every step, contact records, bookkeeping, sound volumes,
// predicted points). Uses its own generator and only the engines' public calls.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "billiard/ball/PoolDatas.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/math/DetTrig.h"
#include "common/math/SeededRandom.h"
#include "uitls/BallUtils.h"

namespace steptraces {

using billiard::BallData;
using billiard::BallPtr;
using billiard::CollisionPoint;
using billiard::PoolDatas;
using billiard::TableWorld;
using common::Vector2D;

// An order-sensitive hash: each byte is xored in and then multiplied, so the same values in
// another order give another result.
struct Fnv {
    std::uint64_t h = 1469598103934665603ULL;
    void raw(std::uint64_t v) {
        // Takes the bytes by shifting, lowest first, so the machine's byte order has no effect.
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ULL;
        }
    }
    // Folds the bit pattern, so 0.0 and -0.0 count as different.
    void d(double v) {
        if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();  // NaN payloads differ by CPU
        std::uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        raw(b);
    }
    // Negative values wrap to 64 bits, so -1 goes in as all ones.
    void i(long long v) { raw(static_cast<std::uint64_t>(v)); }
};

// Our own generator, so that the inputs do not depend on the standard library.
struct SplitMix {
    std::uint64_t s;
    // Gives a double from 0 up to but not including 1, made from the top 53 bits of the mixed
    // value.
    double next() {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1p-53;
    }
};

// Folds sounds in at the moment the engine plays them, so their place among the steps counts as
// well. The tags 1 and 2 keep the two kinds apart when the volumes are equal. h must be set before
// the first sound.
struct Sounds : billiard::ICollisionSounds {
    Fnv* h = nullptr;
    void playBBCollision(double v) override {
        h->i(1);
        h->d(v);
    }
    void playBTCLilision(double v) override {
        h->i(2);
        h->d(v);
    }
};

// Addresses change from run to run, so a pointer is folded as its place in the table's lists:
// vertex 3 gives 3, pocket 2 gives 102, null gives -1 and a point from elsewhere -2. The pointer
// must lead into the table's own lists; an equal copy gives -2.
inline long pointIndex(const TableWorld& world, const Vector2D* p) {
    const auto& t = *world.tableConfig;
    for (size_t i = 0; i < t.VERTEXS.size(); ++i)
        if (&t.VERTEXS[i] == p) return static_cast<long>(i);
    for (size_t i = 0; i < t.POCKET_POS.size(); ++i)
        if (&t.POCKET_POS[i] == p) return 100 + static_cast<long>(i);
    return p ? -2 : -1;
}

inline void put(Fnv& h, const TableWorld& world, const CollisionPoint& k) {
    h.i(static_cast<int>(k.kind));
    // A contact without a ball still folds a value, so that each record has a fixed shape for its
    // kind.
    h.i(k.ball ? k.ball->number() : -99);
    h.d(k.time);
    h.d(k.speed2);
    h.d(k.ballPosition.x);
    h.d(k.ballPosition.y);
    // The kind decides the cast, and everything that is neither Ball nor Line is read as a point
    // contact. A new kind would need its own branch here.
    if (k.kind == CollisionPoint::Kind::Ball) {
        h.i(static_cast<const billiard::BBCollisionPoint&>(k).ballB->number());
    } else if (k.kind == CollisionPoint::Kind::Line) {
        const auto& l = static_cast<const billiard::BLCollisionPoint&>(k);
        for (double v : {l.angle, l.startP.x, l.startP.y, l.endP.x, l.endP.y}) h.d(v);
    } else {
        h.i(pointIndex(world, static_cast<const billiard::BPCollisionPoint&>(k).point));
    }
}

// Includes the previous position and the pocket values, so a change in the bookkeeping shows even
// if the ball ends at the same place.
inline void put(Fnv& h, const TableWorld& world, const BallData& b) {
    h.i(b.number());
    h.i(b.state());
    for (double v : {b.positionX(), b.positionY(), b.last_positionX(), b.last_positionY(), b.velocityX(),
                     b.velocityY(), b.wX(), b.wY(), b.wZ(), b.pocketVelo()})
        h.d(v);
    h.i(pointIndex(world, b.pocketPoint()));
}

struct Spot {
    int number;
    double x, y;
};

// A seeded rack (cue ball last) or a scatter of 1 to 15 balls and the cue ball.
inline std::vector<Spot> layout(TableWorld& world, SplitMix& r, bool rack) {
    std::vector<Spot> out;
    if (rack) {
        // The rack has its own generator, seeded by one draw from r, so r moves on equally however
        // many numbers the rack takes.
        common::SeededRandom rng(static_cast<std::uint64_t>(r.next() * 1e9));
        billiard::BallsDataVo vo = uitls::BallUtils::init8Balls(world, nullptr, &rng);
        for (const auto& b : vo.balls) out.push_back({b->number(), b->positionX(), b->positionY()});
        // Only numbers and positions are needed, so the balls go back to the world once these are
        // copied.
        world.releaseBallDatas(vo.balls);
        world.releaseBallData(vo.guideBall);
        // The rack's own cue ball spot is not used; this one varies in y from 185 to 193, so the
        // breaks differ.
        out.push_back({0, 162, 189 + (r.next() - 0.5) * 8});
        return out;
    }
    const int n = 1 + static_cast<int>(r.next() * 15);
    // Aims for n balls plus the cue ball, but gives up after 5000 tries, so a crowded table may
    // hold fewer.
    for (int tries = 0; static_cast<int>(out.size()) < n + 1 && tries < 5000; ++tries) {
        const double x = 46.5 + r.next() * 595, y = 46.5 + r.next() * 285;
        // A spot is taken only if it lies at least 24.05 from the others, a little over two radii
        // of 12, so no balls start in touch.
        bool free = true;
        for (const auto& s : out)
            free = free && (s.x - x) * (s.x - x) + (s.y - y) * (s.y - y) >= 24.05 * 24.05;
        if (free) out.push_back({static_cast<int>(out.size()) + 1, x, y});
    }
    // The last spot becomes the cue ball: four spots numbered 1 to 4 end as 1, 2, 3, 0. The list
    // is not empty here, because the first try has nothing to collide with. Callers rely on the
    // cue ball being last.
    out.back().number = 0;
    return out;
}

inline billiard::HittingBallVo shotFrom(SplitMix& r, const Spot& cue, bool rack) {
    billiard::HittingBallVo s;
    s.guideBallPosition = {cue.x, cue.y};
    // A break stays within 0.05 radians of straight ahead; other shots may go anywhere in the full
    // circle.
    const double a = rack ? (r.next() - 0.5) * 0.1 : r.next() * 6.283185307179586;
    s.velocity = {common::DetTrig::cos(a), common::DetTrig::sin(a)};
    // Breaks get a power of 120 to 249, other shots 1 to 250.
    s.power = rack ? 120 + static_cast<int>(r.next() * 130) : 1 + static_cast<int>(r.next() * 250);
    // Whole hundredths from -0.70 to 0.69: a draw of 0.75 gives 35 and so 0.35. The braces fix the
    // order of the two draws, which function arguments would not.
    s.guideBallPoint = {std::floor((r.next() - 0.5) * 140) / 100, std::floor((r.next() - 0.5) * 140) / 100};
    // Drawn after the offset and for every shot, so central hits do not change the number of
    // draws.
    if (r.next() < 0.15) s.guideBallPoint = {0, 0};
    return s;
}

// Keeps the order of the spots, so back() of the result is the cue ball. These balls are made
// directly and not taken from the world's free lists.
inline std::vector<BallPtr> ballsOf(const std::vector<Spot>& l) {
    std::vector<BallPtr> set;
    for (const Spot& s : l) {
        auto b = std::make_shared<BallData>(s.number, 12);
        b->setState(BallData::nSTATE_IN_PLAY);
        b->setPosition(s.x, s.y);
        b->setLast_position();
        set.push_back(b);
    }
    return set;
}

// `count` shots stepped to rest, on an own ball set (live false) or on the live table's.
inline std::uint64_t shots(TableWorld& world, int count, bool live, std::uint64_t seed) {
    Fnv h;
    SplitMix r{seed};
    Sounds sounds;
    sounds.h = &h;
    for (int n = 0; n < count; ++n) {
        const bool rack = n % 4 == 0;
        const std::vector<Spot> l = layout(world, r, rack);
        std::vector<BallPtr> set = ballsOf(l);
        const billiard::HittingBallVo shot = shotFrom(r, l.back(), rack);
        billiard::CollisionEngine::strikeCueBall(world, *set.back(), shot, shot.power);
        // Used only with an own ball set; the live table keeps its records in world.book.
        billiard::ShotBookkeeping book;
        if (live) {
            world.setBalls(set, set.back());
            world.book.clear();
            world.sounds = &sounds;
        }
        bool going = true;
        // The cap ends a shot that never comes to rest; its hash then covers the first 6000 steps.
        for (int step = 0; going && step < 6000; ++step) {
            going =
                live ? billiard::CollisionEngine::runBallCollision(world, PoolDatas::timerMileSec)
                     : billiard::CollisionEngine::step(world, set, PoolDatas::timerMileSec, &book, &sounds);
            h.i(going);
            h.i(world.subSteps);
            for (const auto& b : set) {
                // Folded before the drop below, so the hash sees the ball in its pocket state
                // first and the dropped one from the next step on.
                put(h, world, *b);
                if (b->state() == BallData::nSTATE_IN_POCKET) b->dropPocket();
            }
        }
        // Contact records are read once, after the whole shot, ball by ball in the order of the
        // set.
        for (const auto& b : set)
            for (const auto& k : b->collisionPoints()) put(h, world, *k);
        const BallData* first = live ? world.book.firstCollisionBall : book.firstCollisionBall;
        h.i(first ? first->number() : -1);
        h.i(live ? world.book.collisionLineCount : book.collisionLineCount);
        if (live) {
            // sounds is local to this function while the world lives on, so the pointer must not
            // stay behind.
            world.sounds = nullptr;
            world.setBalls({}, nullptr);
        }
    }
    return h.h;
}

// `count` aim predictions at both steps, with and without the aim tools and power.
inline std::uint64_t aims(TableWorld& world, int count, std::uint64_t seed) {
    // A reference to the world's own prediction, which is read again after each updateAim; a copy
    // would keep the values from before the loop.
    const billiard::AimPrediction& C = world.aim;
    Fnv h;
    SplitMix r{seed};
    for (int n = 0; n < count; ++n) {
        const std::vector<Spot> l = layout(world, r, n % 5 == 0);
        std::vector<BallPtr> set = ballsOf(l);
        world.setBalls(set, set.back());
        const double a = r.next() * 6.283185307179586;
        // A velocity of length 1 gives the direction only; the power is passed separately.
        set.back()->setVelocity(common::DetTrig::cos(a), common::DetTrig::sin(a));
        // About a third of the aims have no power.
        const int power = r.next() < 0.3 ? 0 : static_cast<int>(r.next() * 250);
        const Vector2D spin{std::floor((r.next() - 0.5) * 140) / 100,
                            std::floor((r.next() - 0.5) * 140) / 100};
        const double step = r.next() < 0.5 ? PoolDatas::timerMileSec : PoolDatas::timerHandSec;
        const bool tool = r.next() < 0.6, golden = r.next() < 0.6;
        billiard::CueEngine::updateAim(world, *set.back(), spin, power, step, tool, golden);
        for (bool v : {C.isHitting, C.gbAngle, C.firstHitBall, C.aimBall, C.targetBallWithStar,
                       C.hasGuideBallSecondVelo, C.hasSecondBall, C.hasThirdBall, C.hasTargetHitVelo})
            h.i(v);
        h.i(C.hitBallNumber);
        h.i(C.hitBallRenderType);
        // The points are folded whatever the flags above say, so even a point that no flag marks
        // as valid must keep its value.
        for (const Vector2D* p :
             {&C.startP, &C.endP, &C.guideBallVeloPos, &C.guideBallSecendVeloPos, &C.targetBallPos,
              &C.targetBallVeloPos, &C.targetHitPos, &C.targetHitVeloPos, &C.secendTargetBallPos,
              &C.secendTargetBallVeloPos, &C.thirdTargetBallPos, &C.thirdTargetBallVeloPos}) {
            h.d(p->x);
            h.d(p->y);
        }
        // Shows whether predicting has changed the balls on the table.
        for (const auto& b : set) put(h, world, *b);
        world.setBalls({}, nullptr);
    }
    return h.h;
}

// `count` one-ball searches with and without a time limit, then one-cushion routes of the
// computer's geometry from the same layouts.
inline std::uint64_t searches(TableWorld& world, int count, std::uint64_t seed) {
    Fnv h;
    SplitMix r{seed};
    for (int n = 0; n < count; ++n) {
        const std::vector<Spot> l = layout(world, r, false);
        std::vector<BallPtr> set = ballsOf(l);
        world.setBalls(set, set.back());
        // The search runs on a copy, so the cue ball in the set keeps its own velocity for the
        // routes below.
        BallData probe(0, 12);
        set.back()->cloneTo(probe);
        const double a = r.next() * 6.283185307179586;
        const double speed = r.next() < 0.3 ? 1 : r.next() * 2500;
        probe.setVelocity(common::DetTrig::cos(a) * speed, common::DetTrig::sin(a) * speed);
        const double limit = r.next() < 0.4 ? std::numeric_limits<double>::infinity() : r.next() * 0.6;
        // Mostly -1, otherwise a ball number from 0 to 15, which need not be on the table.
        const int except = r.next() < 0.3 ? static_cast<int>(r.next() * 16) : -1;
        auto k = billiard::CollisionEngine::findFirstCollisionBall(world, probe, limit, except);
        // Folded even when nothing is found, so a miss leaves its mark too.
        h.i(k != nullptr);
        if (k) put(h, world, *k);
        // Scaling by size minus one leaves out the last ball, the cue ball: with four balls the
        // index is 0, 1 or 2.
        const BallData& target = *set[static_cast<size_t>(r.next() * static_cast<double>(set.size() - 1))];
        for (const auto& edge : world.tableConfig->BIG_EDGE) {
            // The direction found for this edge goes straight into the pot search below, so a
            // changed bit in it can show twice.
            const Vector2D v = uitls::BallUtils::getVeloAsBallCollisonEdge(world, *set.back(), target, edge);
            h.d(v.x);
            h.d(v.y);
            auto p = uitls::BallUtils::ballHitBallWithStar(world, *set.back(), v, target, target.position(),
                                                           150, 200);
            h.i(p.has_value());
            if (p) {
                h.i(p->hitPow);
                h.d(p->guideFinalPow);
                h.d(p->angle);
                h.i(p->guideBallInPocket);
                h.i(p->targetBallInPocket);
            }
        }
        world.setBalls({}, nullptr);
    }
    return h.h;
}

}  // namespace steptraces
