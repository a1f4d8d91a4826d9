/*
 * Proves that the constants a table's cushions keep are the same doubles the formulas give from
 * the raw edges. The first test rebuilds the constants for the standard table and for OddTable and
 * compares them bit for bit. The second sends random balls at every edge and compares contact
 * times taken with the kept segment against times taken from the two end points. The last checks
 * when the engine hands out cushions and which table they belong to. OddTable matters because
 * whole corner coordinates would hide a cut or rounding done at the wrong place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "billiard/ball/BallData.h"
#include "billiard/collision/Collision.h"
#include "billiard/collision/CollisionEngine.h"
#include "billiard/collision/TableCushions.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "common/math/DetTrig.h"
#include "common/math/Math2.h"
#include "common/math/SeededRandom.h"

using namespace billiard;
using common::Math2;
using common::Vector2D;

namespace {

// Comparing patterns is stricter than ==: 0.0 and -0.0 count as different, and infinities with the
// same sign as equal.
std::uint64_t bits(double v) {
    return std::bit_cast<std::uint64_t>(v);
}

// The standard table with every corner moved by a fraction of a unit, so that the edge vectors are
// cut to integers and the lengths are not whole.
class OddTable : public TableConfigBase {
  public:
    OddTable() {
        const Table01Config base;
        TABLE_POINTS = base.TABLE_POINTS;
        // The fixed seed gives the same odd table on every run. A draw of 0.75 moves a coordinate
        // by 0.25 * 1.9 = 0.475, so no shift exceeds 0.95.
        common::SeededRandom r(99);
        for (Vector2D& p : TABLE_POINTS) p = {p.x + (r.next() - 0.5) * 1.9, p.y + (r.next() - 0.5) * 1.9};
        POCKET_POS = base.POCKET_POS;
        IN_POCKET_MOVE_POS = base.IN_POCKET_MOVE_POS;
        IN_POCKET_HIDE_POS = base.IN_POCKET_HIDE_POS;
        IN_POCKET_REF_POS = base.IN_POCKET_REF_POS;
        IN_POCKET_DIST = 15;
        // Must stay the square of IN_POCKET_DIST, 15 * 15; the first test expects this 225 for
        // both tables.
        IN_POCKET_DIST_SEQUARE = 225;
        // Runs last, once the moved corners and the pocket values are in place.
        derive();
    }
};

// What the contact test and the record used to derive on every call, written out again.
void expectEdgeAsRecomputed(const CushionEdge& c, const EdgeDataVo& e) {
    // The difference is cut, not the coordinates: from 10.6 to 50.2 it is 39.6 and becomes 39,
    // while cutting the ends first would give 40.
    const double dx = Math2::toInt(e.end.x - e.start.x);
    const double dy = Math2::toInt(e.end.y - e.start.y);
    const double len = Math2::round(std::sqrt(dx * dx + dy * dy), 8);
    EXPECT_EQ(bits(c.seg.dx), bits(dx));
    EXPECT_EQ(bits(c.seg.dy), bits(dy));
    EXPECT_EQ(bits(c.seg.len), bits(len));
    // The normal is the direction turned a quarter: dx 30 and dy 40 give len 50 and the normal
    // (-0.8, 0.6).
    EXPECT_EQ(bits(c.seg.nx), bits(-dy / len));
    EXPECT_EQ(bits(c.seg.ny), bits(dx / len));
    // Unlike the segment, the angle comes from the uncut differences.
    const double angle = Collision::getAngle(e.end.x - e.start.x, e.end.y - e.start.y);
    EXPECT_EQ(bits(c.angle), bits(angle));
    // The bounce's cosine and sine as the bounce rounded them from the double-double values.
    EXPECT_EQ(bits(c.bounceCos), bits(Math2::round(common::DetTrig::cos(-angle), 8)));
    EXPECT_EQ(bits(c.bounceSin), bits(Math2::round(common::DetTrig::sin(-angle), 8)));
    EXPECT_EQ(c.minX, std::min(e.start.x, e.end.x));
    EXPECT_EQ(c.maxX, std::max(e.start.x, e.end.x));
    EXPECT_EQ(c.minY, std::min(e.start.y, e.end.y));
    EXPECT_EQ(c.maxY, std::max(e.start.y, e.end.y));
}

TEST(TableCushions, EveryEdgeKeepsTheValuesThePerCallFormulasGiveBitForBit) {
    std::shared_ptr<const TableConfigBase> tables[] = {std::make_shared<Table01Config>(),
                                                       std::make_shared<OddTable>()};
    for (const auto& table : tables) {
        TableCushions cushions(table, std::make_shared<Ball01Config>(0));
        // Stops the test on a mismatch, because the loop below indexes both lists with the table's
        // count.
        ASSERT_EQ(cushions.edges().size(), table->EDGES.size());
        for (size_t i = 0; i < table->EDGES.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cushions.edges()[i].edge, &table->EDGES[i]);  // the table's own segment
            expectEdgeAsRecomputed(cushions.edges()[i], table->EDGES[i]);
        }
        // The near bounds lie 12 inside the table's rectangle, and 576 is (2 * 12) squared.
        EXPECT_EQ(cushions.nearLeft, table->TABLE_RECT.left + 12);
        EXPECT_EQ(cushions.nearRight, table->TABLE_RECT.right - 12);
        EXPECT_EQ(cushions.nearTop, table->TABLE_RECT.top + 12);
        EXPECT_EQ(cushions.nearBottom, table->TABLE_RECT.bottom - 12);
        EXPECT_EQ(cushions.diamSquare, 576);
        EXPECT_EQ(cushions.pocketDistSquare, 225);
    }
}

TEST(TableCushions, TheSegmentTestGivesTheSameTimesWithTheKeptConstants) {
    auto table = std::make_shared<OddTable>();
    TableCushions cushions(table, std::make_shared<Ball01Config>(0));
    common::SeededRandom r(5);
    int hits = 0;
    for (int i = 0; i < 20000; ++i) {
        BallData b(1, 12);
        // The two draws in one call may be evaluated in either order; that does not matter here,
        // since both times are computed from the same ball.
        b.setPosition(r.next() * 700 - 6, r.next() * 400 - 11);
        b.setVelocity(r.next() * 3000 - 1500, r.next() * 3000 - 1500);
        // About a third of the balls get no time limit, the others one below 1.
        const double limit = r.next() < 0.3 ? std::numeric_limits<double>::infinity() : r.next();
        for (const CushionEdge& c : cushions.edges()) {
            const double once = Collision::ballLineCollisionTime(b, c.edge->start, c.seg, limit);
            const double each = Collision::ballLineCollisionTime(b, c.edge->start, c.edge->end, limit);
            ASSERT_EQ(bits(once), bits(each)) << i;
            hits += std::isfinite(once);
        }
    }
    // Without this count the test would also pass if both overloads found no contact at all.
    EXPECT_GT(hits, 1000);
}

TEST(TableCushions, TheEngineDerivesThemForTheGeometryInUse) {
    TableWorld world;
    EXPECT_EQ(CollisionEngine::cushions(world), nullptr);
    auto first = std::make_shared<Table01Config>();
    world.setTableConfig(first);
    EXPECT_EQ(CollisionEngine::cushions(world), nullptr) << "no ball geometry yet";
    world.setBallConfig(std::make_shared<Ball01Config>(0));
    const TableCushions* c = CollisionEngine::cushions(world);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(&c->table(), first.get());
    // Compares addresses, so a second derivation into a new object would fail even with equal
    // values.
    EXPECT_EQ(CollisionEngine::cushions(world), c) << "derived once";

    // A table of another geometry gets cushions of that one.
    TableWorld other;
    auto odd = std::make_shared<OddTable>();
    other.setTableConfig(odd);
    other.setBallConfig(std::make_shared<Ball01Config>(0));
    ASSERT_NE(CollisionEngine::cushions(other), nullptr);
    EXPECT_EQ(&CollisionEngine::cushions(other)->table(), odd.get());
    expectEdgeAsRecomputed(CollisionEngine::cushions(other)->edges()[3], odd->EDGES[3]);
}

}  // namespace
