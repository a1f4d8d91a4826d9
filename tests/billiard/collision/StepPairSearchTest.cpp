#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlainBallTime.h"
#include "SameBallState.h"
#include "billiard/ball/PoolDatas.h"
#include "billiard/ball/TableWorld.h"
#include "billiard/collision/Collision.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "common/math/SeededRandom.h"

// The stepper passes over pairs, vertices and segments it can prove are not met, and keeps what it
// knows of the set from sub-step to sub-step. Here it runs beside a plain stepper that tests every
// pair, vertex and segment in set and table order on a copy of the same balls, and every double of
// every ball, record and count must agree after every step: dense clusters, touching and
// overlapping balls, captures, fast and huge velocities, balls far off the table, sets above one
// word of bits, and balls changed between steps.

using namespace billiard;
using common::Vector2D;

namespace {

constexpr double kMin = 1e-11;

struct Random {
    common::SeededRandom g;
    explicit Random(std::uint64_t seed) : g(seed) {}
    double next() { return g.next(); }
    double in(double lo, double hi) { return lo + next() * (hi - lo); }
};

bool inPlay(const BallData& b) {
    return b.state() == BallData::nSTATE_IN_PLAY;
}

// Every pair, every vertex, every segment; events accepted only when strictly earlier.
bool plainStep(const TableConfigBase& t, double R, double diamSquare, const std::vector<BallPtr>& balls,
               double time, ShotBookkeeping& book, int& subSteps) {
    double remaining = time;
    subSteps = 0;
    bool moved = false;
    const size_t n = balls.size();
    std::vector<bool> movingAtStart(n);
    while (remaining > kMin) {
        if (++subSteps >= CollisionEngine::MAX_SUB_STEPS + 1) {
            subSteps = CollisionEngine::MAX_SUB_STEPS;
            break;
        }
        const double limit = remaining;
        double best = remaining;
        std::shared_ptr<CollisionPoint> chosen;
        for (size_t i = 0; i < n; ++i) movingAtStart[i] = inPlay(*balls[i]) && balls[i]->isMoving();
        for (size_t i = 0; i < n; ++i) {
            if (!movingAtStart[i]) continue;
            BallData& A = *balls[i];
            for (size_t j = 0; j < n; ++j) {
                BallData& B = *balls[j];
                if (j == i || !inPlay(B) || (j < i && movingAtStart[j])) continue;
                double tt, a;
                if (!plain::ballTime(A, B, diamSquare, best, tt, a)) continue;
                if (tt < best) {
                    best = tt;
                    chosen = std::make_shared<BBCollisionPoint>(&A, &B, tt, a, A.positionClone());
                }
            }
            const double ex = A.positionX() + A.velocityX() * limit;
            const double ey = A.positionY() + A.velocityY() * limit;
            const double minX = std::min(ex, A.positionX()), maxX = std::max(ex, A.positionX());
            const double minY = std::min(ey, A.positionY()), maxY = std::max(ey, A.positionY());
            if (!(minX <= t.TABLE_RECT.left + R || maxX >= t.TABLE_RECT.right - R ||
                  minY <= t.TABLE_RECT.top + R || maxY >= t.TABLE_RECT.bottom - R))
                continue;
            for (const Vector2D& P : t.POCKET_POS) {
                const double dx = P.x - A.positionX(), dy = P.y - A.positionY();
                if (dx * dx + dy * dy < t.IN_POCKET_DIST_SEQUARE) {
                    A.setState(BallData::nSTATE_IN_POCKET);
                    A.setPocketPoint(&P);
                    A.stopMoving();
                    break;
                }
            }
            if (!inPlay(A)) continue;
            for (const Vector2D& V : t.VERTEXS) {
                const double tt = Collision::ballPointCollisionTime(A, V, best);
                if (tt < best) {
                    best = tt;
                    chosen = std::make_shared<BPCollisionPoint>(&A, &V, tt, A.velocityModulo2(),
                                                                A.positionClone());
                }
            }
            for (const EdgeDataVo& E : t.EDGES) {
                const double tt = Collision::ballLineCollisionTime(A, E.start, E.end, best);
                if (tt < best) {
                    best = tt;
                    chosen = std::make_shared<BLCollisionPoint>(
                        &A, Collision::getAngle(E.end.x - E.start.x, E.end.y - E.start.y), tt,
                        A.velocityModulo2(), A.positionClone(), E.start, E.end);
                }
            }
        }
        double dt = remaining;
        const bool event = best < limit && chosen;
        if (event) {
            dt = chosen->time;
            chosen->ball->addCollision(chosen);
            if (chosen->kind == CollisionPoint::Kind::Ball) {
                auto& bb = static_cast<BBCollisionPoint&>(*chosen);
                if (!book.firstCollisionBall)
                    book.firstCollisionBall = bb.ballA->number() == 0 ? bb.ballB : bb.ballA;
                bb.ballB->addCollision(chosen);
            } else {
                book.collisionLineCount += 1;
            }
        }
        for (size_t i = 0; i < n; ++i) {
            if (!movingAtStart[i] || !inPlay(*balls[i])) continue;
            balls[i]->move(dt);
            moved = true;
        }
        if (event) CollisionEngine::resolve(*chosen, nullptr);
        remaining = remaining - dt;
    }
    bool hadSpin = false;
    for (const BallPtr& b : balls) {
        if (!inPlay(*b) || !b->isMoving()) continue;
        hadSpin = hadSpin || b->hasSpin();
        Collision::updateVelocity(*b, time);
    }
    return hadSpin || moved;
}

// The first ball that differs between the two sets, or empty.
std::string differs(const std::vector<BallPtr>& x, const std::vector<BallPtr>& y) {
    for (size_t i = 0; i < x.size(); ++i)
        if (!collisiontests::sameState(*x[i], *y[i])) return "ball " + std::to_string(i);
    return {};
}

struct Ball {
    double x, y, vx, vy, wx, wy, wz;
};

std::vector<BallPtr> setOf(const std::vector<Ball>& given) {
    std::vector<BallPtr> set;
    for (size_t i = 0; i < given.size(); ++i) {
        auto b = std::make_shared<BallData>(static_cast<int>(i), 12);
        b->setState(BallData::nSTATE_IN_PLAY);
        b->setPosition(given[i].x, given[i].y);
        b->setLast_position();
        b->setVelocity(given[i].vx, given[i].vy);
        b->setW(given[i].wx, given[i].wy, given[i].wz);
        set.push_back(b);
    }
    return set;
}

// Dense racks, touching rows, scatters, pocket runs, huge speeds, far-off balls and big sets.
std::vector<Ball> layout(Random& r, int kind) {
    std::vector<Ball> out;
    auto spin = [&](Ball& b) {
        if (r.next() < 0.5) {
            b.wx = r.in(-80, 80);
            b.wy = r.in(-80, 80);
            b.wz = r.next() < 0.5 ? r.in(-30, 30) : 0;
        }
    };
    auto free = [&](double x, double y, double gap) {
        for (const Ball& s : out)
            if ((s.x - x) * (s.x - x) + (s.y - y) * (s.y - y) < gap * gap) return false;
        return true;
    };
    switch (kind) {
        case 0: {  // a rack, gaps from none to a little, struck hard
            const double gap = r.next() < 0.3 ? 24 : 24 + r.next() * 0.5;
            for (int row = 0; row < 5; ++row)
                for (int k = 0; k <= row; ++k)
                    out.push_back({470 + row * gap * 0.8660254, 189 + (k - row / 2.0) * gap, 0, 0, 0, 0, 0});
            Ball cue{162, r.in(180, 198), r.in(1500, 4000), r.in(-200, 200), 0, 0, 0};
            spin(cue);
            out.push_back(cue);
            break;
        }
        case 1: {  // a scatter with many moving balls
            const int n = 2 + static_cast<int>(r.next() * 15);
            for (int tries = 0; static_cast<int>(out.size()) < n && tries < 4000; ++tries) {
                const double x = r.in(47, 641), y = r.in(47, 331);
                if (!free(x, y, r.next() < 0.2 ? 24 : 24.01)) continue;
                Ball b{x, y, 0, 0, 0, 0, 0};
                if (r.next() < 0.6) {
                    b.vx = r.in(-900, 900);
                    b.vy = r.in(-900, 900);
                    spin(b);
                }
                out.push_back(b);
            }
            break;
        }
        case 2: {  // touching and overlapping pairs closing in and moving apart
            for (int k = 0; k < 6; ++k) {
                const double x = 100 + k * 90, y = r.in(80, 300);
                const double d = r.next() < 0.5 ? 24 : r.in(22, 24);
                const double s = r.next() < 0.7 ? 1 : -1;
                out.push_back({x, y, s * r.in(10, 400), r.in(-5, 5), 0, 0, 0});
                out.push_back({x + d, y, 0, 0, 0, 0, 0});
            }
            break;
        }
        case 3: {  // runs at the pockets and along the cushions
            const double px[] = {34, 344, 654}, py[] = {34, 344};
            for (double x : px)
                for (double y : py) {
                    const double tx = x + (x < 300 ? 40 : x > 400 ? -40 : 0), ty = y + (y < 100 ? 40 : -40);
                    const double speed = r.in(50, 1500);
                    const double dx = x - tx, dy = y - ty, len = std::sqrt(dx * dx + dy * dy);
                    out.push_back({tx, ty, dx / len * speed + r.in(-30, 30), dy / len * speed, 0, 0, 0});
                }
            out.push_back({47, r.in(60, 320), 0, r.in(-800, 800), 0, 0, r.in(-20, 20)});
            out.push_back({r.in(60, 620), 331, r.in(-800, 800), 0.5, 0, 0, 0});
            break;
        }
        case 4: {  // a huge speed, a ball far off the table, one moving almost along a cushion
            out.push_back({300, 189, 2.5e6, 1.0e6, 0, 0, 0});
            out.push_back({330, 189, 0, 0, 0, 0, 0});
            out.push_back({2e4, 189, 0, 0, 0, 0, 0});
            out.push_back({-5e3, 100, 300, 0, 0, 0, 0});
            out.push_back({400, 46.5, 700, 1e-9, 0, 0, 0});
            out.push_back({500, 46.5, 0, 0, 0, 0, 0});
            break;
        }
        default: {  // more balls than one word of bits holds
            for (int tries = 0; out.size() < 90 && tries < 20000; ++tries) {
                const double x = r.in(47, 641), y = r.in(47, 331);
                if (!free(x, y, 24.001)) continue;
                Ball b{x, y, 0, 0, 0, 0, 0};
                if (r.next() < 0.3) {
                    b.vx = r.in(-1200, 1200);
                    b.vy = r.in(-1200, 1200);
                    spin(b);
                }
                out.push_back(b);
            }
            break;
        }
    }
    return out;
}

class StepPairSearch : public ::testing::Test {
  protected:
    void SetUp() override {
        world.tableConfig = std::make_shared<Table01Config>();
        world.ballConfig = std::make_shared<Ball01Config>(0);
    }

    // Steps both copies to rest; false with the first difference in `why`.
    bool agree(const std::vector<Ball>& given, std::string& why, bool touchBetweenSteps = false) {
        std::vector<BallPtr> fast = setOf(given), plain = setOf(given);
        ShotBookkeeping fastBook, plainBook;
        const double R = world.ballConfig->RADIUS;
        for (int step = 0; step < 4000; ++step) {
            const bool a = CollisionEngine::step(world, fast, PoolDatas::timerMileSec, &fastBook, nullptr);
            int subSteps = 0;
            const bool b = plainStep(*world.tableConfig, R, world.ballConfig->DIAM_SQUARE, plain,
                                     PoolDatas::timerMileSec, plainBook, subSteps);
            why = differs(fast, plain);
            if (why.empty() && (a != b || world.subSteps != subSteps)) why = "result or sub-steps";
            // Balls still in a pocket's state were captured by this step (earlier ones dropped).
            int captured = 0;
            for (const BallPtr& s : plain) captured += s->state() == BallData::nSTATE_IN_POCKET;
            if (why.empty() && world.captures != captured) why = "captures";
            if (why.empty() &&
                (fastBook.collisionLineCount != plainBook.collisionLineCount ||
                 (fastBook.firstCollisionBall == nullptr) != (plainBook.firstCollisionBall == nullptr) ||
                 (fastBook.firstCollisionBall &&
                  fastBook.firstCollisionBall->number() != plainBook.firstCollisionBall->number())))
                why = "bookkeeping";
            if (!why.empty()) {
                why = "step " + std::to_string(step) + ": " + why;
                return false;
            }
            if (!a) return true;
            for (auto* set : {&fast, &plain})
                for (const BallPtr& s : *set) {
                    if (s->state() == BallData::nSTATE_IN_POCKET) s->dropPocket();
                    // Changes made between steps, as a table's owner makes them: a ball put back in
                    // play, one shifted, one struck anew.
                    if (touchBetweenSteps && step % 7 == 3) {
                        if (s->state() == BallData::nSTATE_POCKETED && s->number() % 2 == 0) {
                            s->setState(BallData::nSTATE_IN_PLAY);
                            s->setPosition(344, 189);
                        }
                        if (s->number() == 1) s->setPosition(s->positionX() + 0.75, s->positionY());
                        if (s->number() == 2 && step == 10) s->setVelocity(-600, 350);
                    }
                }
        }
        return true;
    }

    TableWorld world;
};

TEST_F(StepPairSearch, AgreesWithEveryPairTestedOnEachKindOfLayout) {
    const char* names[] = {"rack", "scatter", "touching", "pockets", "extremes", "big set"};
    for (int kind = 0; kind < 6; ++kind) {
        Random r(static_cast<std::uint64_t>(1000 + kind));
        const int runs = kind == 5 ? 3 : kind == 4 ? 1 : 25;
        for (int run = 0; run < runs; ++run) {
            std::string why;
            EXPECT_TRUE(agree(layout(r, kind), why)) << names[kind] << " run " << run << ": " << why;
        }
    }
}

TEST_F(StepPairSearch, AgreesWhenTheSetIsChangedBetweenSteps) {
    Random r(77);
    for (int run = 0; run < 15; ++run) {
        std::string why;
        EXPECT_TRUE(agree(layout(r, run % 2), why, true)) << "run " << run << ": " << why;
    }
}

// A table's first step may come before its rack: a fresh world steps an empty set, then a rack.
TEST_F(StepPairSearch, AFreshWorldStepsAnEmptySetThenARack) {
    ShotBookkeeping book;
    EXPECT_FALSE(CollisionEngine::step(world, {}, PoolDatas::timerMileSec, &book, nullptr));
    Random r(5);
    std::string why;
    EXPECT_TRUE(agree(layout(r, 0), why)) << why;
}

// One world steps several sets in turn, of the same size and of different sizes; what it keeps
// between steps must not leak from one to another.
TEST_F(StepPairSearch, OneWorldStepsSeveralSetsInTurn) {
    Random r(5);
    const std::vector<std::vector<Ball>> layouts = {layout(r, 2), layout(r, 2), layout(r, 5), layout(r, 1)};
    std::vector<std::vector<BallPtr>> fast, plain;
    for (const auto& l : layouts) {
        fast.push_back(setOf(l));
        plain.push_back(setOf(l));
    }
    std::vector<ShotBookkeeping> fastBooks(layouts.size()), plainBooks(layouts.size());
    const double R = world.ballConfig->RADIUS;
    int subSteps = 0;
    for (int step = 0; step < 150; ++step)
        for (size_t k = 0; k < layouts.size(); ++k) {
            CollisionEngine::step(world, fast[k], PoolDatas::timerMileSec, &fastBooks[k], nullptr);
            plainStep(*world.tableConfig, R, world.ballConfig->DIAM_SQUARE, plain[k], PoolDatas::timerMileSec,
                      plainBooks[k], subSteps);
            ASSERT_EQ(differs(fast[k], plain[k]), "") << "set " << k << " step " << step;
        }
}

// Changes the stepper cannot see coming: a ball stopped and set going again by its owner, a ball
// taken out of play and put back where it was. Each must still meet the ball that came near it
// meanwhile.
TEST_F(StepPairSearch, BallsChangedByTheirOwnerStillMeetWhatCameNear) {
    struct Case {
        const char* name;
        std::vector<Ball> balls;
        // Applied to both copies after each step; returns nothing.
        void (*touch)(std::vector<BallPtr>&, int step);
    };
    const Case cases[] = {
        {"stopped, then nudged towards a ball that arrived meanwhile",
         {{200, 189, 20, 0, 0, 0, 0}, {520, 189, -320, 0, 0, 0, 0}},
         [](std::vector<BallPtr>& set, int step) {
             if (step == 0) set[0]->stopMoving();
             if (step > 0 && set[0]->velocityX() == 0 && set[1]->positionX() - set[0]->positionX() < 45)
                 set[0]->setVelocity(0.01, 0);
         }},
        {"taken out of play, then put back in another ball's path",
         {{100, 189, 600, 0, 0, 0, 0}, {420, 189, 0, 0, 0, 0, 0}},
         [](std::vector<BallPtr>& set, int step) {
             if (step == 1) set[1]->setState(BallData::nSTATE_IN_NONE);
             if (step > 1 && set[1]->state() == BallData::nSTATE_IN_NONE &&
                 set[1]->positionX() - set[0]->positionX() < 60)
                 set[1]->setState(BallData::nSTATE_IN_PLAY);
         }},
    };
    const double R = world.ballConfig->RADIUS;
    for (const Case& c : cases) {
        std::vector<BallPtr> fast = setOf(c.balls), plain = setOf(c.balls);
        ShotBookkeeping fastBook, plainBook;
        int subSteps = 0;
        for (int step = 0; step < 300; ++step) {
            CollisionEngine::step(world, fast, PoolDatas::timerMileSec, &fastBook, nullptr);
            plainStep(*world.tableConfig, R, world.ballConfig->DIAM_SQUARE, plain, PoolDatas::timerMileSec,
                      plainBook, subSteps);
            ASSERT_EQ(differs(fast, plain), "") << c.name << ", step " << step;
            c.touch(fast, step);
            c.touch(plain, step);
        }
        EXPECT_EQ(plainBook.firstCollisionBall != nullptr, true) << c.name << ": the balls were to meet";
    }
}

}  // namespace
