#include "billiard/collision/CollisionEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "billiard/ball/PoolDatas.h"
#include "billiard/ball/TableBounds.h"
#include "billiard/collision/Collision.h"
#include "billiard/collision/TableCushions.h"
#include "billiard/vo/HittingBallVo.h"
#include "common/math/Math2.h"

namespace billiard {

using common::Math2;
using common::Vector2D;

namespace {

constexpr double kMin = 1e-11;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();
// Where sweep boxes hold (see sweepOf): positions, speeds and times within these.
constexpr double kPosRange = 1e4, kVelRange = 1e6, kTimeRange = 1;

// The search keeps the candidate as plain data; only the chosen event becomes a record, and only
// when a ball still has room to keep it.
struct Candidate {
    CollisionPoint::Kind kind = CollisionPoint::Kind::Ball;
    bool any = false;
    BallData* a = nullptr;
    BallData* b = nullptr;
    const Vector2D* point = nullptr;
    const CushionEdge* edge = nullptr;
    double time = 0;
    double speed2 = 0;
    Vector2D pos;
};

inline bool inPlay(const BallData& b) {
    return b.state() == BallData::nSTATE_IN_PLAY;
}

// Closing time of a moving ball A on ball B, or a negative value when they do not meet.
inline bool ballBallTime(const BallData& A, const BallData& B, double diamSquare, double& tOut,
                         double& aOut) {
    const double dpx = A.positionX() - B.positionX();
    const double dpy = A.positionY() - B.positionY();
    const double dvx = A.velocityX() - B.velocityX();
    const double dvy = A.velocityY() - B.velocityY();
    const double a = dvx * dvx + dvy * dvy;
    if (a < kMin) return false;
    const double b = dpx * dvx + dpy * dvy;
    if (b >= 0) return false;
    double c = dpx * dpx + dpy * dpy - diamSquare;
    if (c < 0) c = 0;
    const double d = b * b - a * c;
    if (d < 0) return false;
    tOut = (-b - std::sqrt(d)) / a;
    aOut = a;
    return true;
}

std::shared_ptr<CollisionPoint> makeRecord(const Candidate& c) {
    switch (c.kind) {
        case CollisionPoint::Kind::Ball:
            return std::make_shared<BBCollisionPoint>(c.a, c.b, c.time, c.speed2, c.pos);
        case CollisionPoint::Kind::Line:
            return std::make_shared<BLCollisionPoint>(c.a, c.edge->angle, c.time, c.speed2, c.pos,
                                                      c.edge->edge->start, c.edge->edge->end);
        case CollisionPoint::Kind::Point:
            return std::make_shared<BPCollisionPoint>(c.a, c.point, c.time, c.speed2, c.pos);
        case CollisionPoint::Kind::Pocket:
            return std::make_shared<BPocketCollisionPoint>(c.a, c.point, c.time, c.speed2, c.pos);
    }
    return nullptr;
}

// SweepBox is the box a moving ball sweeps over the remaining time of a sub-step (a resting ball's is its
// centre). It lets the pair search pass over two balls that cannot meet in that time without the
// closing-time arithmetic, whose result would be rejected anyway: boxes more than a diameter plus
// one unit apart keep the balls more than that apart for the whole time, so their closing time
// lies beyond it by at least one unit of travel, far more than the arithmetic's rounding. A ball
// outside the ranges below, or a time above 1 s, gets a box that rejects nothing.

inline SweepBox sweepOf(const BallData& b, double limit) {
    const double x = b.positionX();
    const double y = b.positionY();
    const double vx = b.velocityX();
    const double vy = b.velocityY();
    if (!(limit <= kTimeRange && std::fabs(x) <= kPosRange && std::fabs(y) <= kPosRange &&
          std::fabs(vx) <= kVelRange && std::fabs(vy) <= kVelRange))
        return {-kUnbounded, kUnbounded, -kUnbounded, kUnbounded};
    const double ex = x + vx * limit;
    const double ey = y + vy * limit;
    return {ex < x ? ex : x, ex > x ? ex : x, ey < y ? ey : y, ey > y ? ey : y};
}

inline SweepBox pointOf(const BallData& b) {
    const double x = b.positionX();
    const double y = b.positionY();
    if (!(std::fabs(x) <= kPosRange && std::fabs(y) <= kPosRange))
        return {-kUnbounded, kUnbounded, -kUnbounded, kUnbounded};
    return {x, x, y, y};
}

// A box grown by `gap` on every side, and whether another box lies wholly outside it; without
// branches, so that a ball's pass over the set compiles to straight-line code. NaN compares
// false: such a pair is never passed over.
inline SweepBox grown(const SweepBox& a, double gap) {
    return {a.minX - gap, a.maxX + gap, a.minY - gap, a.maxY + gap};
}

inline bool outside(const SweepBox& grownBox, const SweepBox& b) {
    return (b.maxX < grownBox.minX) | (b.minX > grownBox.maxX) | (b.maxY < grownBox.minY) |
           (b.minY > grownBox.maxY);
}

// One vertex's or segment's contact test against `best`; an earlier contact becomes the candidate.
inline void testVertex(BallData& A, const Vector2D& V, double& best, Candidate& chosen) {
    const double t = Collision::ballPointCollisionTime(A, V, best);
    if (t < best) {
        best = t;
        chosen = {CollisionPoint::Kind::Point,
                  true,
                  &A,
                  nullptr,
                  &V,
                  nullptr,
                  t,
                  A.velocityModulo2(),
                  A.positionClone()};
    }
}

inline void testEdge(BallData& A, const CushionEdge& E, double& best, Candidate& chosen) {
    const double t = Collision::ballLineCollisionTime(A, E.edge->start, E.seg, best);
    if (t < best) {
        best = t;
        chosen = {CollisionPoint::Kind::Line, true, &A, nullptr, nullptr, &E, t, A.velocityModulo2(),
                  A.positionClone()};
    }
}

// Vertex then segment search for one ball against `best`. `box` is what the ball sweeps up to the
// search's time limit: a vertex or segment more than a radius plus one unit outside it cannot be
// touched within that time, and its test, whose rounding is far finer than that unit, would reject
// it, so it is passed over. A segment is only passed over when the ball does not run nearly
// parallel to it (there the segment test's own rounding grows without bound).
template <bool bounded>
void cushionSearchIn(BallData& A, const TableCushions& cushions, double& best, Candidate& chosen,
                     const SweepBox& box) {
    const double reach = A.radius() + 1;
    const double loX = box.minX - reach, hiX = box.maxX + reach;
    const double loY = box.minY - reach, hiY = box.maxY + reach;
    for (const Vector2D& V : cushions.table().VERTEXS) {
        if (bounded && ((V.x < loX) | (V.x > hiX) | (V.y < loY) | (V.y > hiY))) continue;
        testVertex(A, V, best, chosen);
    }
    const double vx = A.velocityX();
    const double vy = A.velocityY();
    const double parallelLimit = bounded ? 1e-6 * std::sqrt(vx * vx + vy * vy) : 0;
    for (const CushionEdge& E : cushions.edges()) {
        if (bounded && ((E.maxX < loX) | (E.minX > hiX) | (E.maxY < loY) | (E.minY > hiY)) &&
            std::fabs(E.seg.dx * (-vy) + E.seg.dy * vx) >= parallelLimit * E.seg.len)
            continue;
        testEdge(A, E, best, chosen);
    }
}

void cushionSearch(BallData& A, const TableCushions& cushions, double& best, Candidate& chosen,
                   const SweepBox& box) {
    if (box.minX != -kUnbounded)
        cushionSearchIn<true>(A, cushions, best, chosen, box);
    else
        cushionSearchIn<false>(A, cushions, best, chosen, box);
}

// The one-ball search's cushion scan over the ball's straight path up to `limit`, a time no later
// than the earliest contact already known. A vertex or segment whose run's circle lies more than a
// radius plus one unit from that path cannot be touched by then: its test, whose rounding is far
// finer than that unit (positions within 1e4, speeds within 1e6, a travel within 1e5 per axis),
// would reject it or give a later time, so it is passed over. A segment nearly parallel to the path
// is always tested (there the segment test's own rounding grows without bound). The tests keep the
// order of VERTEXS then EDGES, so ties go as in a full scan; outside those ranges it is a full scan.
void reachSearch(BallData& A, const TableCushions& cushions, double& best, Candidate& chosen, double limit) {
    const auto& vertexRuns = cushions.vertexRuns();
    const auto& edgeRuns = cushions.edgeRuns();
    const double x = A.positionX();
    const double y = A.positionY();
    const double vx = A.velocityX();
    const double vy = A.velocityY();
    const double ex = vx * limit;
    const double ey = vy * limit;
    if (!(limit >= 0 && std::fabs(x) <= 1e4 && std::fabs(y) <= 1e4 && std::fabs(vx) <= 1e6 &&
          std::fabs(vy) <= 1e6 && std::fabs(ex) <= 1e5 && std::fabs(ey) <= 1e5) ||
        vertexRuns.empty()) {
        cushionSearchIn<false>(A, cushions, best, chosen, {});
        return;
    }
    const double reach = A.radius() + 1;
    const double len2 = ex * ex + ey * ey;
    // The runs whose box and circle both come within reach of the path from the centre to the
    // centre + (ex, ey).
    const double loX = std::min(x, x + ex) - reach, hiX = std::max(x, x + ex) + reach;
    const double loY = std::min(y, y + ey) - reach, hiY = std::max(y, y + ey) + reach;
    auto nearRuns = [&](const std::vector<CushionRun>& runs) {
        std::uint64_t near = 0;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const CushionRun& r = runs[k];
            if ((r.maxX < loX) | (r.minX > hiX) | (r.maxY < loY) | (r.minY > hiY)) continue;
            const double dx = r.cx - x;
            const double dy = r.cy - y;
            const double s = dx * ex + dy * ey;
            double d2;
            if (s <= 0) {
                d2 = dx * dx + dy * dy;
            } else if (s >= len2) {
                const double fx = dx - ex, fy = dy - ey;
                d2 = fx * fx + fy * fy;
            } else {
                const double c = dx * ey - dy * ex;
                d2 = (c * c) / len2;
            }
            const double m = r.radius + reach;
            if (!(d2 > m * m)) near |= std::uint64_t{1} << k;
        }
        return near;
    };
    const std::uint64_t nearEdges = nearRuns(edgeRuns);
    const std::uint64_t nearVertexs = cushions.runsShared ? nearEdges : nearRuns(vertexRuns);
    const auto& vertexs = cushions.table().VERTEXS;
    // The near runs in order, lowest bit first.
    for (std::uint64_t m = nearVertexs; m; m &= m - 1) {
        const CushionRun& r = vertexRuns[static_cast<std::size_t>(std::countr_zero(m))];
        for (std::uint32_t i = r.begin; i < r.end; ++i) {
            const Vector2D& V = vertexs[i];
            testVertex(A, V, best, chosen);
        }
    }
    const double parallelLimit = 1e-6 * std::sqrt(vx * vx + vy * vy);
    std::uint64_t parallel = 0;
    const auto& directions = cushions.directions();
    for (std::size_t k = 0; k < directions.size(); ++k) {
        const auto& d = directions[k];
        if (!(std::fabs(d.dx * (-vy) + d.dy * vx) >= parallelLimit * d.len))
            parallel |= std::uint64_t{1} << k;
    }
    const auto& edges = cushions.edges();
    const auto& directionOf = cushions.directionOf();
    // The runs to visit: the near ones, and the away ones holding a nearly parallel segment.
    std::uint64_t visit = nearEdges;
    if (parallel)
        for (std::size_t k = 0; k < edgeRuns.size(); ++k)
            if (edgeRuns[k].directions & parallel) visit |= std::uint64_t{1} << k;
    for (std::uint64_t m = visit; m; m &= m - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(m));
        const CushionRun& r = edgeRuns[k];
        const bool away = !((nearEdges >> k) & 1);
        for (std::uint32_t i = r.begin; i < r.end; ++i) {
            if (away && !((std::uint64_t{1} << directionOf[i]) & parallel)) continue;
            const CushionEdge& E = edges[i];
            testEdge(A, E, best, chosen);
        }
    }
}

// The longest an unlimited search needs to look: until the path leaves the box of every vertex and
// segment grown by a radius and two units (no contact lies beyond it), or, when no ball is met, the
// earliest contact with a long segment, by the very test the scan repeats (so the scan ends on that
// contact or an earlier one). The long segments enclose the field, so that path is short unless
// the ball heads into a pocket.
double unlimitedBound(const BallData& b, const TableCushions& cushions, double best) {
    const double g = b.radius() + 2;
    const double x = b.positionX();
    const double y = b.positionY();
    const double vx = b.velocityX();
    const double vy = b.velocityY();
    double limit = best;
    auto axis = [&limit](double p, double v, double lo, double hi) {
        if (v > 0)
            limit = std::min(limit, (hi - p) / v);
        else if (v < 0)
            limit = std::min(limit, (lo - p) / v);
        else if (!(p >= lo && p <= hi))
            limit = 0;  // never inside
    };
    axis(x, vx, cushions.extentMinX - g, cushions.extentMaxX + g);
    axis(y, vy, cushions.extentMinY - g, cushions.extentMaxY + g);
    if (!(limit >= 0)) limit = 0;  // leaving it already, or no velocity
    if (best == kUnbounded) {
        for (const std::uint32_t i : cushions.longEdges()) {
            const CushionEdge& E = cushions.edges()[i];
            const double t = Collision::ballLineCollisionTime(b, E.edge->start, E.seg, limit);
            if (t < limit) limit = t;
        }
    }
    return limit;
}

void resolveBalls(BallData& a, BallData& b, ICollisionSounds* sounds) {
    Collision::ballBallCollision(a, b);
    if (sounds) sounds->playBBCollision((a.velocityLength() + b.velocityLength()) / 1500);
}

void resolveVertex(BallData& ball, const Vector2D& point, ICollisionSounds* sounds) {
    const double dx = point.x - ball.positionX();
    const double dy = point.y - ball.positionY();
    const double angle = Collision::getAngle(dy, -dx);
    const double g = Math2::getDist(point.x, point.y, ball.positionX(), ball.positionY()) - ball.radius();
    if (g < 0) {
        // overlapping the vertex: back along the path first
        ball.setPosition(ball.positionX() + ball.velocityX() * g, ball.positionY() + ball.velocityY() * g);
    }
    Collision::ballLineCollision(ball, angle);
    if (sounds) sounds->playBTCLilision(ball.velocityLength() / 1000);
}

// The same resolution as CollisionEngine::resolve of the candidate's record; a segment's bounce
// takes the cosine and sine its cushion derived once.
void resolveChosen(const Candidate& c, ICollisionSounds* sounds) {
    switch (c.kind) {
        case CollisionPoint::Kind::Line:
            Collision::ballLineCollisionTurned(*c.a, c.edge->bounceCos, c.edge->bounceSin);
            if (sounds) sounds->playBTCLilision(c.a->velocityLength() / 1000);
            break;
        case CollisionPoint::Kind::Ball:
            resolveBalls(*c.a, *c.b, sounds);
            break;
        case CollisionPoint::Kind::Point:
            resolveVertex(*c.a, *c.point, sounds);
            break;
        case CollisionPoint::Kind::Pocket:
            break;
    }
}

// Whether the set `bits` holds more than k positions: for the small k of the step, cheaper than a
// count where the CPU has no instruction for it (and at once for an empty set).
inline bool moreThan(std::uint64_t bits, int k) {
    for (int i = 0; i < k && bits; ++i) bits &= bits - 1;
    return bits != 0;
}

// Calls f(i) for the positions in the set `bits` (one word, `base` its first position), ascending.
template <class F>
inline void forEachBit(std::uint64_t bits, size_t base, F&& f) {
    while (bits) {
        const size_t i = base + static_cast<size_t>(std::countr_zero(bits));
        bits &= bits - 1;
        f(i);
    }
}

// The pair search's sets, in the world's step buffers, by position in the set. Every ball in play
// has a box that holds what it sweeps over the time it is used for, and each moving ball the set
// of balls whose boxes come near its own; resting balls' sets are not read, as the search never
// tests two resting balls. A ball that moves on unchanged stays inside its box, so the sets stay
// sound: the balls of a resolved contact get a new box, from where they are, and their entries
// are redone; captured balls leave the in-play set. Bit sets are read in ascending order, so the
// pairs come in set order, as the rules visit them. The boxes also tell which moving balls keep
// well clear of the rectangle where the cushion search begins: their exact test there would fail,
// so it is passed over.
template <bool kOneWord>
class StepSets {
  public:
    StepSets(TableWorld::StepBuffers& b, const std::vector<BallPtr>& balls, const TableCushions& cushions)
        : n_(balls.size()),
          words_(kOneWord ? 1 : (n_ + 63) / 64),
          gap_(cushions.pairGap),
          clearLeft_(cushions.nearLeft + kClearMargin),
          clearRight_(cushions.nearRight - kClearMargin),
          clearTop_(cushions.nearTop + kClearMargin),
          clearBottom_(cushions.nearBottom - kClearMargin),
          ball_(balls.data()),
          kept_(b) {
        nPad_ = (n_ + 1) & ~size_t{1};
        // What the last step kept holds only for a set of the same size and the same pair gap.
        if (b.byLeft.size() != n_ || b.keptGap != gap_) {
            b.keptBoxes = 0;
            b.keptSets = 0;
            b.keptGap = gap_;
        }
        // A fresh world's buffers are empty: an empty set still needs its one word of each set.
        if (b.byLeft.size() != n_ || b.inPlay.size() != words_) {
            b.boxes.resize(n_);
            b.inPlay.resize(words_);
            b.moving.resize(words_);
            b.clear.resize(words_);
            b.near.resize(n_ * words_);
            b.movers.resize(n_);
            b.resters.resize(n_);
            b.byLeft.resize(n_);
            for (size_t i = 0; i < n_; ++i) b.byLeft[i] = static_cast<std::uint32_t>(i);
            // The boxes once more, side by side by edge, for the pair filter of sets of one word;
            // an odd set gets one more box, outside every other.
            b.edges.resize(4 * nPad_);
            b.corners.resize(4 * n_);
            for (size_t j = n_; j < nPad_; ++j) {
                b.edges[j] = b.edges[2 * nPad_ + j] = kUnbounded;
                b.edges[nPad_ + j] = b.edges[3 * nPad_ + j] = -kUnbounded;
            }
        }
        minX_ = b.edges.data();
        maxX_ = minX_ + nPad_;
        minY_ = maxX_ + nPad_;
        maxY_ = minY_ + nPad_;
        box_ = b.boxes.data();
        corners_ = b.corners.data();
        inPlay_ = b.inPlay.data();
        moving_ = b.moving.data();
        clear_ = b.clear.data();
        near_ = b.near.data();
        byLeft_ = b.byLeft.data();
        movers_ = b.movers.data();
        resters_ = b.resters.data();
    }

    size_t words() const { return kOneWord ? 1 : words_; }
    BallData& ball(size_t i) const { return *ball_[i]; }
    std::uint64_t* inPlaySet() const { return inPlay_; }
    std::uint64_t* movingSet() const { return moving_; }
    const std::uint64_t* clearSet() const { return clear_; }
    const std::uint64_t* near(size_t i) const { return near_ + i * words(); }

    static size_t wordOf(size_t i) { return kOneWord ? 0 : i >> 6; }
    static bool has(const std::uint64_t* set, size_t i) { return (set[wordOf(i)] >> (i & 63)) & 1; }
    static void put(std::uint64_t* set, size_t i, bool on) {
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        set[wordOf(i)] = on ? set[wordOf(i)] | bit : set[wordOf(i)] & ~bit;
    }

    // Every set from the balls as they are, the boxes over `limit`. The balls in play are ordered by
    // the left edges of their boxes (an insertion sort from the last step's order, which the balls
    // keep nearly; balls out of play last). Each moving ball is compared with the moving balls
    // after it up to its grown right edge, and with the resting balls between its grown edges.
    void build(double limit) {
        std::fill(near_, near_ + n_ * words(), 0);
        for (size_t w = 0; w < words(); ++w) {
            std::uint64_t inPlayW = 0, movingW = 0, clearW = 0;
            const size_t end = std::min(n_, (w + 1) << 6);
            for (size_t i = w << 6; i < end; ++i) {
                const BallData& b = *ball_[i];
                if (!inPlay(b)) {
                    box_[i].minX = kUnbounded;
                    continue;
                }
                const std::uint64_t bit = std::uint64_t{1} << (i & 63);
                inPlayW |= bit;
                if (b.isMoving()) {
                    movingW |= bit;
                    setBox(i, sweepOf(b, limit));
                    if (isClear(box_[i])) clearW |= bit;
                } else {
                    setBox(i, pointOf(b));
                }
            }
            inPlay_[w] = inPlayW;
            moving_[w] = movingW;
            clear_[w] = clearW;
        }
        // Few moving balls: each against all the others at once, two boxes to an instruction,
        // costs less than ordering the set. Only the moving balls' sets are read, and each is whole.
        if constexpr (kOneWord) {
            if (!moreThan(moving_[0], kDirectMovers)) {
                forEachBit(moving_[0], 0,
                           [&](size_t i) { near_[i] = nearOf(grown(box_[i], gap_), inPlay_[0], i); });
                return;
            }
        }
        size_t movers = 0, resters = 0;
        for (size_t p = 0; p < n_; ++p) {
            const std::uint32_t v = byLeft_[p];
            const double key = box_[v].minX;
            size_t q = p;
            for (; q > 0 && box_[byLeft_[q - 1]].minX > key; --q) byLeft_[q] = byLeft_[q - 1];
            byLeft_[q] = v;
        }
        for (size_t p = 0; p < n_; ++p) {
            const std::uint32_t i = byLeft_[p];
            if (!has(inPlay_, i)) break;
            if (has(moving_, i))
                movers_[movers++] = i;
            else
                resters_[resters++] = i;
        }
        size_t firstRester = 0;
        for (size_t p = 0; p < movers; ++p) {
            const std::uint32_t i = movers_[p];
            const SweepBox g = grown(box_[i], gap_);
            std::uint64_t* rowI = near_ + i * words();
            for (size_t q = p + 1; q < movers; ++q) {
                const std::uint32_t j = movers_[q];
                const SweepBox& b = box_[j];
                if (b.minX > g.maxX) break;
                if ((b.maxY < g.minY) | (b.minY > g.maxY)) continue;
                put(rowI, j, true);
                put(near_ + j * words(), i, true);
            }
            // The grown left edges grow with the movers' order, so the resting balls left of one
            // lie left of all that follow.
            while (firstRester < resters && box_[resters_[firstRester]].maxX < g.minX) ++firstRester;
            for (size_t q = firstRester; q < resters; ++q) {
                const std::uint32_t j = resters_[q];
                const SweepBox& b = box_[j];
                if (b.minX > g.maxX) break;
                if ((b.maxX < g.minX) | (b.maxY < g.minY) | (b.minY > g.maxY)) continue;
                put(rowI, j, true);
                put(near_ + j * words(), i, true);
            }
        }
    }

    // The sets for a step of `time`. A table's few balls keep their boxes and sets from step to step:
    // a moving ball gets a box over several steps, and while what it sweeps in a step stays inside
    // that box, the sets made with it still hold. Only a ball that left its box (or that entered
    // play, or began to move, since its set was made) gets a new box and set; many such balls make
    // all anew. Larger sets are made anew every step.
    void update(double time) {
        extra_ = kOneWord ? (kHorizon - 1) * time : 0;
        if constexpr (!kOneWord) {
            build(time);
            return;
        } else {
            std::uint64_t inPlayW = 0, movingW = 0, clearW = 0, stale = 0;
            check(time, inPlayW, movingW, clearW, stale);
            std::uint64_t& keptBoxes = kept_.keptBoxes;
            std::uint64_t& keptSets = kept_.keptSets;
            keptBoxes &= inPlayW;
            keptSets &= movingW;
            stale |= (inPlayW & ~keptBoxes) | (movingW & ~keptSets);
            inPlay_[0] = inPlayW;
            moving_[0] = movingW;
            if (moreThan(stale, kRedoLimit)) {
                build(kHorizon * time);
                keptBoxes = inPlayW;
                keptSets = movingW;
            } else {
                forEachBit(stale, 0, [&](size_t i) { redo(i, time); });
            }
            clear_[0] = clearW;
        }
    }

    // The balls in play, the moving ones, the moving ones whose box over `time` keeps clear of the
    // cushions, and those whose kept box no longer holds what they sweep over `time` (a resting
    // ball: its centre). The same boxes as sweepOf and the same tests as within and isClear; with
    // SSE2, x and y at once.
    void check(double time, std::uint64_t& inPlayW, std::uint64_t& movingW, std::uint64_t& clearW,
               std::uint64_t& stale) const {
#if defined(__SSE2__)
        const __m128d t = _mm_set1_pd(time);
        const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
        const __m128d posRange = _mm_set1_pd(kPosRange), velRange = _mm_set1_pd(kVelRange);
        const __m128d clearLo = _mm_setr_pd(clearLeft_, clearTop_);
        const __m128d clearHi = _mm_setr_pd(clearRight_, clearBottom_);
        const __m128d everywhereLo = _mm_set1_pd(-kUnbounded), everywhereHi = _mm_set1_pd(kUnbounded);
        const bool timeInRange = time <= kTimeRange;
        for (size_t i = 0; i < n_; ++i) {
            const BallData& b = *ball_[i];
            if (!inPlay(b)) continue;
            const std::uint64_t bit = std::uint64_t{1} << i;
            inPlayW |= bit;
            const __m128d p = _mm_setr_pd(b.positionX(), b.positionY());
            const __m128d keptLo = _mm_loadu_pd(corners_ + 4 * i);
            const __m128d keptHi = _mm_loadu_pd(corners_ + 4 * i + 2);
            __m128d lo = p, hi = p;
            if (b.isMoving()) {
                movingW |= bit;
                const __m128d v = _mm_setr_pd(b.velocityX(), b.velocityY());
                const __m128d e = _mm_add_pd(p, _mm_mul_pd(v, t));
                const int inRange =
                    _mm_movemask_pd(_mm_and_pd(_mm_cmple_pd(_mm_and_pd(p, magnitude), posRange),
                                               _mm_cmple_pd(_mm_and_pd(v, magnitude), velRange)));
                if (inRange == 3 && timeInRange) {
                    lo = _mm_min_pd(e, p);
                    hi = _mm_max_pd(e, p);
                } else {
                    lo = everywhereLo;
                    hi = everywhereHi;
                }
                if (_mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(lo, clearLo), _mm_cmplt_pd(hi, clearHi))) == 3)
                    clearW |= bit;
            }
            // (NaN is never within: such a ball is redone every step)
            if (_mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(lo, keptLo), _mm_cmple_pd(hi, keptHi))) != 3)
                stale |= bit;
        }
#else
        for (size_t i = 0; i < n_; ++i) {
            const BallData& b = *ball_[i];
            if (!inPlay(b)) continue;
            const std::uint64_t bit = std::uint64_t{1} << i;
            inPlayW |= bit;
            if (b.isMoving()) {
                movingW |= bit;
                const SweepBox now = sweepOf(b, time);
                if (isClear(now)) clearW |= bit;
                if (!within(now, box_[i])) stale |= bit;
            } else if (!within({b.positionX(), b.positionX(), b.positionY(), b.positionY()}, box_[i])) {
                // (NaN is never within: such a ball is redone every step)
                stale |= bit;
            }
        }
#endif
    }

    // Ball i was captured: it takes no further part.
    void leave(size_t i) {
        put(inPlay_, i, false);
        put(moving_, i, false);
        if constexpr (kOneWord) {
            kept_.keptBoxes &= ~(std::uint64_t{1} << i);
            kept_.keptSets &= ~(std::uint64_t{1} << i);
        }
    }

    // Ball i took part in a contact: whether it moves now, its box from here over `limit` and its
    // entries anew. A ball out of play keeps none.
    void redo(size_t i, double limit) {
        if (!has(inPlay_, i)) return;
        const BallData& b = *ball_[i];
        const bool movingI = b.isMoving();
        put(moving_, i, movingI);
        setBox(i, movingI ? sweepOf(b, limit + extra_) : pointOf(b));
        put(clear_, i, movingI && isClear(box_[i]));
        if constexpr (kOneWord) {
            // A resting ball's set holds the moving balls only.
            kept_.keptBoxes |= std::uint64_t{1} << i;
            kept_.keptSets =
                movingI ? kept_.keptSets | std::uint64_t{1} << i : kept_.keptSets & ~(std::uint64_t{1} << i);
        }
        const SweepBox g = grown(box_[i], gap_);
        std::uint64_t* rowI = near_ + i * words();
        for (size_t w = 0; w < words(); ++w) {
            const std::uint64_t self = wordOf(i) == w ? std::uint64_t{1} << (i & 63) : 0;
            const std::uint64_t movers = inPlay_[w] & moving_[w] & ~self;
            // A resting ball's set holds moving balls only.
            const std::uint64_t others = movingI ? inPlay_[w] & ~self : movers;
            std::uint64_t nearI = 0;
            if constexpr (kOneWord)
                nearI = nearOf(g, others, i);
            else
                forEachBit(others, w << 6, [&](size_t j) {
                    nearI |= static_cast<std::uint64_t>(!outside(g, box_[j])) << (j & 63);
                });
            rowI[w] = nearI;
            // Of the other sets only the moving balls' are read before they are redone: a resting
            // ball starts to move only in a contact, which redoes its set.
            forEachBit(movers, w << 6,
                       [&](size_t j) { put(near_ + j * words(), i, (nearI >> (j & 63)) & 1); });
        }
    }

  private:
    // Where ordering the set starts to cost less (measured on the break and on open tables).
    static constexpr int kDirectMovers = 6;
    // Steps a kept box covers, and the number of balls that get new boxes singly.
    static constexpr int kHorizon = 8;
    static constexpr int kRedoLimit = 4;

    static bool within(const SweepBox& inner, const SweepBox& outer) {
        return (inner.minX >= outer.minX) & (inner.maxX <= outer.maxX) & (inner.minY >= outer.minY) &
               (inner.maxY <= outer.maxY);
    }

    void setBox(size_t i, const SweepBox& b) {
        box_[i] = b;
        if constexpr (kOneWord) {
            minX_[i] = b.minX;
            maxX_[i] = b.maxX;
            minY_[i] = b.minY;
            maxY_[i] = b.maxY;
            double* c = corners_ + 4 * i;
            c[0] = b.minX;
            c[1] = b.minY;
            c[2] = b.maxX;
            c[3] = b.maxY;
        }
    }

    // The balls of `among` (one word) whose boxes are not outside g, ball i left out: `outside` on
    // two boxes at a time where the CPU has the instructions (NaN compares false there as well).
    std::uint64_t nearOf(const SweepBox& g, std::uint64_t among, size_t i) const {
        std::uint64_t far = 0;
#if defined(__SSE2__)
        const __m128d loX = _mm_set1_pd(g.minX), hiX = _mm_set1_pd(g.maxX);
        const __m128d loY = _mm_set1_pd(g.minY), hiY = _mm_set1_pd(g.maxY);
        for (size_t j = 0; j < nPad_; j += 2) {
            const __m128d f = _mm_or_pd(_mm_or_pd(_mm_cmplt_pd(_mm_loadu_pd(maxX_ + j), loX),
                                                  _mm_cmpgt_pd(_mm_loadu_pd(minX_ + j), hiX)),
                                        _mm_or_pd(_mm_cmplt_pd(_mm_loadu_pd(maxY_ + j), loY),
                                                  _mm_cmpgt_pd(_mm_loadu_pd(minY_ + j), hiY)));
            far |= static_cast<std::uint64_t>(_mm_movemask_pd(f)) << j;
        }
#else
        for (size_t j = 0; j < n_; ++j)
            far |= static_cast<std::uint64_t>((maxX_[j] < g.minX) | (minX_[j] > g.maxX) |
                                              (maxY_[j] < g.minY) | (minY_[j] > g.maxY))
                   << j;
#endif
        return ~far & among & ~(std::uint64_t{1} << i);
    }

    // Far more than the rounding of a ball's positions within a step.
    static constexpr double kClearMargin = 1e-6;
    bool isClear(const SweepBox& b) const {
        return (b.minX > clearLeft_) & (b.maxX < clearRight_) & (b.minY > clearTop_) &
               (b.maxY < clearBottom_);
    }

    size_t n_, words_;
    double gap_;
    double clearLeft_, clearRight_, clearTop_, clearBottom_;
    const BallPtr* ball_;
    SweepBox* box_;
    double* corners_;
    std::uint64_t* inPlay_;
    std::uint64_t* moving_;
    std::uint64_t* clear_;
    std::uint64_t* near_;
    std::uint32_t* byLeft_;
    TableWorld::StepBuffers& kept_;
    double extra_ = 0;
    size_t nPad_ = 0;
    double *minX_ = nullptr, *maxX_ = nullptr, *minY_ = nullptr, *maxY_ = nullptr;
    std::uint32_t* movers_;
    std::uint32_t* resters_;
};

inline bool turnsOrientation(const BallData& b, Orientation orientation) {
    return orientation == Orientation::All || (orientation == Orientation::OfShownBalls && b.ballView());
}

}  // namespace

const TableCushions* CollisionEngine::deriveCushions(TableWorld& world) {
    const auto& table = world.tableConfig;
    const auto& balls = world.ballConfig;
    if (!table || !balls) return nullptr;
    if (!world.cushionsCache || !world.cushionsCache->isFor(table.get(), balls.get()))
        world.cushionsCache = std::make_shared<const TableCushions>(table, balls);
    return world.cushionsCache.get();
}

bool CollisionEngine::runBallCollision(TableWorld& world, double time) {
    return step(world, world.balls, time, &world.book, world.sounds, Orientation::OfShownBalls);
}

bool CollisionEngine::runTick(TableWorld& world, std::uint32_t elapsedMs) {
    const std::uint32_t n = elapsedMs / PoolDatas::timerStep;
    std::uint32_t calls = 1;
    bool going = runBallCollision(world, PoolDatas::timerMileSec);
    while (going && calls < n) {
        going = runBallCollision(world, PoolDatas::timerMileSec);
        ++calls;
    }
    return going;
}

namespace {

template <bool kOneWord>
bool stepWith(TableWorld& world, const TableCushions& cushions, const std::vector<BallPtr>& balls,
              double time, ShotBookkeeping* book, ICollisionSounds* sounds, Orientation orientation) {
    const TableConfigBase& table = cushions.table();
    const double diamSquare = cushions.diamSquare;
    const double nearLeft = cushions.nearLeft;
    const double nearRight = cushions.nearRight;
    const double nearTop = cushions.nearTop;
    const double nearBottom = cushions.nearBottom;
    const double pocketSq = cushions.pocketDistSquare;
    StepSets<kOneWord> sets(world.stepBuffers, balls, cushions);
    const size_t words = sets.words();
    std::uint64_t* const inPlaySet = sets.inPlaySet();
    std::uint64_t* const movingSet = sets.movingSet();
    sets.update(time);

    double remaining = time;
    int& subSteps = world.subSteps;
    subSteps = 0;
    bool moved = false;
    while (remaining > kMin) {
        if (++subSteps >= CollisionEngine::MAX_SUB_STEPS + 1) {
            subSteps = CollisionEngine::MAX_SUB_STEPS;
            break;
        }
        const double limit = remaining;
        double best = remaining;
        Candidate chosen;
        size_t chosenA = 0, chosenB = 0;
        for (size_t w = 0; w < words; ++w) {
            forEachBit(movingSet[w] & inPlaySet[w], w << 6, [&](size_t a) {
                BallData& A = sets.ball(a);
                const std::uint64_t* nearA = sets.near(a);
                // In set order: the balls before A only when at rest (a moving one tested this pair
                // as A), then every ball after A.
                const std::uint64_t before = (std::uint64_t{1} << (a & 63)) - 1;
                for (size_t v = 0; v < words; ++v) {
                    std::uint64_t others = nearA[v] & inPlaySet[v];
                    if (v < w)
                        others &= ~movingSet[v];
                    else if (v == w)
                        others &= ~(movingSet[v] & before);
                    forEachBit(others, v << 6, [&](size_t m) {
                        BallData& B = sets.ball(m);
                        double t, sp;
                        if (!ballBallTime(A, B, diamSquare, t, sp)) return;
                        if (t <= 0)
                            t = kMin;
                        else if (t - kMin > best)
                            return;
                        if (t < best) {
                            best = t;
                            chosen = {CollisionPoint::Kind::Ball, true, &A, &B, nullptr, nullptr, t, sp,
                                      A.positionClone()};
                            chosenA = a;
                            chosenB = m;
                        }
                    });
                }
                if (StepSets<kOneWord>::has(sets.clearSet(), a)) return;
                const double ex = A.positionX() + A.velocityX() * limit;
                const double ey = A.positionY() + A.velocityY() * limit;
                const double minX = ex < A.positionX() ? ex : A.positionX();
                const double maxX = ex > A.positionX() ? ex : A.positionX();
                const double minY = ey < A.positionY() ? ey : A.positionY();
                const double maxY = ey > A.positionY() ? ey : A.positionY();
                if (!(minX <= nearLeft || maxX >= nearRight || minY <= nearTop || maxY >= nearBottom)) return;
                for (const Vector2D& P : table.POCKET_POS) {
                    const double dx = P.x - A.positionX();
                    const double dy = P.y - A.positionY();
                    if (dx * dx + dy * dy < pocketSq) {
                        A.setState(BallData::nSTATE_IN_POCKET);
                        A.setPocketPoint(&P);
                        A.stopMoving();
                        sets.leave(a);
                        ++world.captures;
                        return;
                    }
                }
                const double bestBefore = best;
                cushionSearch(A, cushions, best, chosen, sweepOf(A, limit));
                if (best != bestBefore) chosenA = a;
            });
        }

        double dt = remaining;
        const bool event = best < limit && chosen.any;
        const bool isBall = chosen.kind == CollisionPoint::Kind::Ball;
        if (event) {
            dt = chosen.time;
            // A ball keeps its first two contacts only; a contact neither ball keeps needs no record.
            if (chosen.a->collisionPoints().size() < 2 ||
                (isBall && chosen.b->collisionPoints().size() < 2)) {
                std::shared_ptr<CollisionPoint> record = makeRecord(chosen);
                if (isBall) chosen.a->addCollision(record);
                (isBall ? chosen.b : chosen.a)->addCollision(std::move(record));
            }
            if (isBall) {
                if (book && !book->firstCollisionBall)
                    book->firstCollisionBall = chosen.a->number() == 0 ? chosen.b : chosen.a;
            } else if (book) {
                book->collisionLineCount += 1;
            }
        }
        for (size_t w = 0; w < words; ++w)
            forEachBit(movingSet[w] & inPlaySet[w], w << 6, [&](size_t i) {
                sets.ball(i).move(dt);
                moved = true;
            });
        remaining = remaining - dt;
        if (event) {
            resolveChosen(chosen, sounds);
            sets.redo(chosenA, remaining);
            if (isBall) sets.redo(chosenB, remaining);
        }
    }
    // Friction, in set order, for the balls in play that move (the sets hold exactly these).
    bool hadSpin = false;
    const bool turns = orientation != Orientation::Skip;
    for (size_t w = 0; w < words; ++w)
        forEachBit(movingSet[w] & inPlaySet[w], w << 6, [&](size_t i) {
            BallData& b = sets.ball(i);
            if (b.hasSpin()) {
                if (turns && turnsOrientation(b, orientation)) b.rotate(time);
                hadSpin = true;
            }
            Collision::frictionStep(b, time);
        });
    return hadSpin || moved;
}

}  // namespace

bool CollisionEngine::step(TableWorld& world, const std::vector<BallPtr>& balls, double time,
                           ShotBookkeeping* book, ICollisionSounds* sounds, Orientation orientation) {
    world.captures = 0;
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return false;  // no geometry: nothing to step
    // One word of bits holds the sets of any table's balls; larger sets take as many as they need.
    if (balls.size() <= 64)
        return stepWith<true>(world, *cushionsOrNull, balls, time, book, sounds, orientation);
    return stepWith<false>(world, *cushionsOrNull, balls, time, book, sounds, orientation);
}

void CollisionEngine::turnCollision(TableWorld& world, const std::shared_ptr<CollisionPoint>& point) {
    if (point) resolve(*point, world.sounds);
}

void CollisionEngine::resolve(CollisionPoint& point, ICollisionSounds* sounds) {
    switch (point.kind) {
        case CollisionPoint::Kind::Line: {
            auto& p = static_cast<BLCollisionPoint&>(point);
            Collision::ballLineCollision(*p.ball, p.angle);
            if (sounds) sounds->playBTCLilision(p.ball->velocityLength() / 1000);
            break;
        }
        case CollisionPoint::Kind::Ball: {
            auto& p = static_cast<BBCollisionPoint&>(point);
            resolveBalls(*p.ballA, *p.ballB, sounds);
            break;
        }
        case CollisionPoint::Kind::Point: {
            auto& p = static_cast<BPCollisionPoint&>(point);
            resolveVertex(*p.ball, *p.point, sounds);
            break;
        }
        case CollisionPoint::Kind::Pocket:
            break;  // a prediction only; nothing to resolve
    }
}

bool CollisionEngine::updateAllVelocity(TableWorld& world, double time) {
    return updateAllVelocityOf(world.balls, time, Orientation::OfShownBalls);
}

bool CollisionEngine::updateAllVelocityOf(const std::vector<BallPtr>& balls, double time,
                                          Orientation orientation) {
    bool hadSpin = false;
    for (const BallPtr& bp : balls) {
        BallData& b = *bp;
        if (!inPlay(b) || !b.isMoving()) continue;
        if (b.hasSpin()) {
            if (turnsOrientation(b, orientation)) b.rotate(time);
            hadSpin = true;
        }
        Collision::frictionStep(b, time);
    }
    return hadSpin;
}

std::shared_ptr<CollisionPoint> CollisionEngine::findFirstCollisionBall(TableWorld& world, BallData& ball,
                                                                        double time, int exceptBallNumber) {
    return findFirstCollisionBallIn(world, world.balls, ball, time, exceptBallNumber);
}

namespace {

// The one-ball search; true when it reports `chosen`.
bool firstCandidate(const TableCushions& cushions, const std::vector<BallPtr>& balls, BallData& ball,
                    double time, int exceptBallNumber, Candidate& chosen) {
    const TableConfigBase& table = cushions.table();
    const double diamSquare = cushions.diamSquare;
    double best = time;
    for (const BallPtr& bp : balls) {
        BallData& B = *bp;
        if (!inPlay(B) || B.number() == ball.number() || B.number() == exceptBallNumber) continue;
        double t, a;
        if (!ballBallTime(ball, B, diamSquare, t, a)) continue;
        if (t <= 0)
            t = kMin;
        else if (t - kMin > best)
            continue;
        if (t > 0 && t < best) {
            t = Math2::round(t, 5);
            best = t;
            chosen = {CollisionPoint::Kind::Ball, true, &ball, &B, nullptr, nullptr, t, a,
                      ball.positionClone()};
        }
    }
    // In the pocket-free band every pocket's dy is beyond the capture distance, so is the sum.
    const double py = ball.positionY();
    const bool pocketFree =
        cushions.hasPocketFreeBand && py >= cushions.pocketFreeMinY && py <= cushions.pocketFreeMaxY;
    for (const Vector2D& P : table.POCKET_POS) {
        if (pocketFree) break;
        const double dx = P.x - ball.positionX();
        const double dy = P.y - ball.positionY();
        if (dx * dx + dy * dy < table.IN_POCKET_DIST_SEQUARE) {
            best = kMin;
            chosen = {
                CollisionPoint::Kind::Pocket, true, &ball, nullptr, &P, nullptr, 0, ball.velocityModulo2(),
                ball.positionClone()};
        }
    }
    if (chosen.kind != CollisionPoint::Kind::Pocket || !chosen.any) {
        if (time <= 1)
            cushionSearch(ball, cushions, best, chosen, sweepOf(ball, time));
        else
            reachSearch(ball, cushions, best, chosen, unlimitedBound(ball, cushions, best));
    }
    return best < time && chosen.any;
}

}  // namespace

std::shared_ptr<CollisionPoint> CollisionEngine::findFirstCollisionBallIn(TableWorld& world,
                                                                          const std::vector<BallPtr>& balls,
                                                                          BallData& ball, double time,
                                                                          int exceptBallNumber) {
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return nullptr;
    Candidate chosen;
    if (firstCandidate(*cushionsOrNull, balls, ball, time, exceptBallNumber, chosen))
        return makeRecord(chosen);
    return nullptr;
}

CollisionEngine::Contact CollisionEngine::findFirstContact(TableWorld& world, BallData& ball, double time,
                                                           int exceptBallNumber) {
    Contact out;
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return out;
    Candidate c;
    if (!firstCandidate(*cushionsOrNull, world.balls, ball, time, exceptBallNumber, c)) return out;
    out.found = true;
    out.kind = c.kind;
    out.time = c.time;
    out.other = c.b;
    out.point = c.point;
    if (c.kind == CollisionPoint::Kind::Line) out.angle = c.edge->angle;
    return out;
}

bool CollisionEngine::canMeetBall(TableWorld& world, const BallData& ball, int number, int exceptBallNumber) {
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return false;  // the search finds nothing
    for (const BallPtr& bp : world.balls) {
        const BallData& B = *bp;
        if (B.number() != number || !inPlay(B) || B.number() == ball.number() ||
            B.number() == exceptBallNumber)
            continue;
        double t, a;
        if (ballBallTime(ball, B, cushionsOrNull->diamSquare, t, a)) return true;
    }
    return false;
}

const Vector2D* CollisionEngine::pocketCapturing(TableWorld& world, const BallData& ball) {
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return nullptr;
    const TableConfigBase& table = cushionsOrNull->table();
    const Vector2D* found = nullptr;
    for (const Vector2D& P : table.POCKET_POS) {
        const double dx = P.x - ball.positionX();
        const double dy = P.y - ball.positionY();
        if (dx * dx + dy * dy < table.IN_POCKET_DIST_SEQUARE) found = &P;  // the last one, as the search
    }
    return found;
}

namespace {

// The distance from (x, y) to the nearest vertex or segment.
double cushionDistance(const TableCushions& cushions, double x, double y) {
    double d2 = kUnbounded;
    // The vertices are the segments' ends when the runs are shared: the segments' distance covers them.
    if (!cushions.runsShared) {
        for (const Vector2D& V : cushions.table().VERTEXS) {
            const double dx = V.x - x, dy = V.y - y;
            d2 = std::min(d2, dx * dx + dy * dy);
        }
    }
    for (const CushionEdge& E : cushions.edges()) {
        const Vector2D& a = E.edge->start;
        const Vector2D& b = E.edge->end;
        const double ux = b.x - a.x, uy = b.y - a.y;
        const double px = x - a.x, py = y - a.y;
        const double u2 = ux * ux + uy * uy;
        const double s = px * ux + py * uy;
        double dx = px, dy = py;
        if (s >= u2) {
            dx = x - b.x;
            dy = y - b.y;
        } else if (s > 0) {
            const double f = s / u2;
            dx = px - ux * f;
            dy = py - uy * f;
        }
        d2 = std::min(d2, dx * dx + dy * dy);
    }
    return std::sqrt(d2);
}

}  // namespace

double CollisionEngine::searchClearance(TableWorld& world, const BallData& ball, int exceptBallNumber) {
    const TableCushions* cushionsOrNull = cushions(world);
    if (!cushionsOrNull) return 0;
    const TableCushions& cushions = *cushionsOrNull;
    const double x = ball.positionX();
    const double y = ball.positionY();
    if (!(std::fabs(x) <= 1e4 && std::fabs(y) <= 1e4)) return 0;
    double ballD2 = kUnbounded;
    for (const BallPtr& bp : world.balls) {
        const BallData& B = *bp;
        if (!inPlay(B) || B.number() == ball.number() || B.number() == exceptBallNumber) continue;
        if (B.velocityX() != 0 || B.velocityY() != 0) return 0;  // it would close in too
        const double dx = B.positionX() - x, dy = B.positionY() - y;
        ballD2 = std::min(ballD2, dx * dx + dy * dy);
    }
    double pocketD2 = kUnbounded;
    for (const Vector2D& P : cushions.table().POCKET_POS) {
        const double dx = P.x - x, dy = P.y - y;
        pocketD2 = std::min(pocketD2, dx * dx + dy * dy);
    }
    double cushionGap;
    if (cushions.hasFreeBox && x > cushions.freeMinX && x < cushions.freeMaxX && y > cushions.freeMinY &&
        y < cushions.freeMaxY)
        cushionGap = std::min(std::min(x - cushions.freeMinX, cushions.freeMaxX - x),
                              std::min(y - cushions.freeMinY, cushions.freeMaxY - y));
    else
        cushionGap = cushionDistance(cushions, x, y);
    const double c =
        std::min({std::sqrt(ballD2) - std::sqrt(cushions.diamSquare),
                  std::sqrt(pocketD2) - std::sqrt(cushions.pocketDistSquare), cushionGap - ball.radius()}) -
        1;
    return c > 0 ? c : 0;  // NaN too
}

void CollisionEngine::strikeCueBall(TableWorld& world, BallData& cueBall, const HittingBallVo& record,
                                    int power) {
    cueBall.setPositionWithPoint(record.guideBallPosition);
    cueBall.setVelocityWithPoint(record.velocity);
    TableBounds::moveOutBall(world, cueBall);
    HittingBallVo::applyShotRule(cueBall, power, record.guideBallPoint);
    cueBall.setState(BallData::nSTATE_IN_PLAY);
}

}  // namespace billiard
