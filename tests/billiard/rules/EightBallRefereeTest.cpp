/*
 * Checks the two halves of the eight-ball rules. R::pot is asked about a dropped ball and says
 * where it is filed, whether it counts for the shooter and which fault bit it sets. R::judge is
 * asked when the balls are at rest and turns those bits, the pots and the earlier fouls into the
 * final mask, a verdict if the game ends, and the next turn. Both get group ownership and filed
 * counts as a Groups value, and the rows of the tables do not depend on one another.
 */
#include <gtest/gtest.h>

#include "billiard/rules/EightBallReferee.h"

namespace billiard {
namespace {

using R = EightBallReferee;

R::Groups openTable() {
    return {};
}
// Role 0 owns the solids.
R::Groups closedTable(int filed0, int filed1) {
    R::Groups g;
    g.owner = {0, 1};
    g.filed = {filed0, filed1};
    return g;
}

TEST(EightBallReferee, EachDropIsFiledAsThePocketRuleSays) {
    struct Case {
        const char* what;
        int number, firstBall, total, potsThisShot;
        R::Groups groups;
        R::Filing filing;
        // An opponent's ball is filed to its owner and still has counts false, so filing and
        // counting are separate answers.
        bool counts;
        std::uint32_t fault;
    };
    // potsThisShot includes the object ball being filed. With 7 own balls filed the 8 is Eight
    // when it is 1, but Illegal8 with fault 64 when it is 2, since the seventh ball fell in the
    // same shot. On an open table after the break the first ball touched decides: 6 after 4 closes
    // the groups, while 13 after 4 is held.
    const Case cases[] = {
        {"cue ball", 0, 3, 4, 0, openTable(), R::Filing::CueBall, false, 1},
        {"8 on an open table", 8, 8, 4, 1, openTable(), R::Filing::Illegal8, false, 64},
        {"8 with 6 filed", 8, 8, 4, 1, closedTable(6, 0), R::Filing::Illegal8, false, 64},
        {"8 alone with 7 filed", 8, 8, 4, 1, closedTable(7, 0), R::Filing::Eight, true, 0},
        {"8 after the last own ball in the same shot", 8, 3, 4, 2, closedTable(7, 0), R::Filing::Illegal8,
         false, 64},
        {"break pots go to the holding list", 12, 1, 1, 2, openTable(), R::Filing::Hold, true, 0},
        {"open table, other group than the first ball", 13, 4, 3, 1, openTable(), R::Filing::Hold, true, 0},
        {"open table, same group closes it", 6, 4, 3, 1, openTable(), R::Filing::CloseThenToOwner, true, 0},
        {"closed table, opponent's ball off the own first ball", 10, 3, 5, 1, closedTable(2, 2),
         R::Filing::ToOwner, false, 0},
        {"closed table, own ball", 5, 3, 5, 1, closedTable(2, 2), R::Filing::ToOwner, true, 0},
    };
    for (const Case& c : cases) {
        // The second argument is the shooter, role 0 in these rows.
        const R::Pot p = R::pot(c.number, 0, c.firstBall, c.total, c.potsThisShot, c.groups);
        EXPECT_EQ(p.filing, c.filing) << c.what;
        EXPECT_EQ(p.counts, c.counts) << c.what;
        EXPECT_EQ(p.fault, c.fault) << c.what;
    }
}

TEST(EightBallReferee, AShotAtRestGetsItsFaultsVerdictAndNextTurn) {
    struct Case {
        const char* what;
        R::Shot shot;
        R::Groups groups;
        std::uint32_t mask;
        // No value means the game goes on, and the winner is then not compared.
        std::optional<int> verdict;
        int winner, next;
        bool freeBall, reset;
        std::vector<int> fouls;
    };
    // mask is what the drops have already set, before judge adds bits of its own. filedAtStart is
    // the shooter's count before the stroke, while the groups hold the count after it: 7 and 8
    // when the 8 is potted to win. A first ball of -1 means none was touched.
    auto shot = [](int total, int first, int cushions, std::vector<int> pots, std::uint32_t mask = 0,
                   int filedAtStart = 0, std::vector<int> fouls = {}) {
        R::Shot s;
        s.totalHitCount = total;
        s.firstBall = first;
        s.cushionContacts = cushions;
        s.pots = std::move(pots);
        s.faultMask = mask;
        s.filedAtStrokeStart = filedAtStart;
        s.foulsBefore = std::move(fouls);
        return s;
    };
    // With an opponent's ball and a scratch, 1 comes in and 4 is added, so the mask is 5, but the
    // foul list gets 1 because bit 4 passes the turn without being a foul. A shot that touches
    // nothing gives 2 without 128, even with no cushion. An illegal 8 re-racks on stroke 1 and
    // loses on a later one. After fouls 2 and 32 another 2 makes three, so the other role wins.
    // nextRole is 0 in the rows that end the game.
    const Case cases[] = {
        {"a break that pots keeps the table",
         shot(1, 1, 3, {2}),
         openTable(),
         0,
         std::nullopt,
         -1,
         0,
         false,
         false,
         {}},
        {"a break to a cushion passes without ball in hand",
         shot(1, 1, 2, {}),
         openTable(),
         0,
         std::nullopt,
         -1,
         1,
         false,
         false,
         {}},
        {"no cushion and no pot is 128",
         shot(1, 1, 0, {}),
         openTable(),
         128,
         std::nullopt,
         -1,
         1,
         true,
         false,
         {128}},
        {"no ball touched is 2 alone",
         shot(3, -1, 0, {}),
         openTable(),
         2,
         std::nullopt,
         -1,
         1,
         true,
         false,
         {2}},
        {"the 8 first on an open table is 32",
         shot(3, 8, 2, {}),
         openTable(),
         32,
         std::nullopt,
         -1,
         1,
         true,
         false,
         {32}},
        {"the 8 first with 7 filed at the stroke is legal",
         shot(9, 8, 2, {}, 0, 7),
         closedTable(7, 3),
         0,
         std::nullopt,
         -1,
         1,
         false,
         false,
         {}},
        {"the 8 first with 6 filed is 32",
         shot(9, 8, 2, {}, 0, 6),
         closedTable(6, 3),
         32,
         std::nullopt,
         -1,
         1,
         true,
         false,
         {32}},
        {"the 8 on the break re-racks (the turn it would give is never played)",
         shot(1, 1, 3, {8}, 64),
         openTable(),
         64,
         std::nullopt,
         -1,
         1,
         true,
         true,
         {64}},
        {"an illegal 8 later loses",
         shot(4, 3, 3, {8}, 64),
         closedTable(2, 1),
         64,
         2,
         1,
         0,
         false,
         false,
         {64}},
        {"the 8 as the eighth ball wins",
         shot(12, 8, 1, {8}, 0, 7),
         closedTable(8, 2),
         0,
         1,
         0,
         0,
         false,
         false,
         {}},
        {"the 8 with the cue ball loses",
         shot(12, 8, 1, {8}, 1, 7),
         closedTable(8, 2),
         1,
         3,
         1,
         0,
         false,
         false,
         {1}},
        {"only the opponent's balls: bit 4, no ball in hand",
         shot(5, 3, 2, {10}),
         closedTable(2, 3),
         4,
         std::nullopt,
         -1,
         1,
         false,
         false,
         {}},
        {"opponent's balls with a scratch: ball in hand, entry 1",
         shot(5, 3, 2, {10}, 1),
         closedTable(2, 3),
         5,
         std::nullopt,
         -1,
         1,
         true,
         false,
         {1}},
        {"a third foul loses",
         shot(7, -1, 0, {}, 0, 0, {2, 32}),
         openTable(),
         2,
         4,
         1,
         0,
         false,
         false,
         {2, 32, 2}},
    };
    for (const Case& c : cases) {
        const R::Judgement j = R::judge(c.shot, c.groups);
        EXPECT_EQ(j.faultMask, c.mask) << c.what;
        EXPECT_EQ(j.verdict, c.verdict) << c.what;
        if (c.verdict) {
            EXPECT_EQ(j.winner, c.winner) << c.what;
        }
        EXPECT_EQ(j.nextRole, c.next) << c.what;
        EXPECT_EQ(j.nextIsFreeBall, c.freeBall) << c.what;
        EXPECT_EQ(j.needResetGame, c.reset) << c.what;
        EXPECT_EQ(j.fouls, c.fouls) << c.what;
    }
}

}  // namespace
}  // namespace billiard
