#include "MatchTestSupport.h"

namespace server::test {
namespace {

// Two players in the multiple-mode room 100903 (bet 50; runs 1,2,3,4,5,6,8; one shot 1,2,3,5;
// a foul adds 1, at most 5): the server steps the multiplier from the agreed reports and books
// the bet times it.
class MultipleTest : public TurnTest {
  protected:
    // One shot both report alike, with the run both report.
    std::optional<billiard::NextRoundVo> shot(int fault, int gameOverType, std::vector<int> pocketed,
                                              int run) {
        return turn(fault, gameOverType, std::move(pocketed), std::nullopt, run);
    }
    json booking() const {
        for (const json& p : lobby.posts)
            if (p["op"] == "result") return p;
        return json();
    }
};

TEST_F(MultipleTest, TheMultiplierFollowsTheShotsAndTheStakeIsTheBetTimesIt) {
    start("100903");
    ASSERT_TRUE(firstMultiples);
    EXPECT_EQ(*firstMultiples, (std::vector<int>{1, 0, 0}));
    const std::string breaker = shooterId;
    // Two balls in one shot, the turn kept: the starting 1 goes, one shot adds same2.
    auto t2 = shot(0, -1, {3, 5}, 2);
    ASSERT_TRUE(t2 && t2->multiples);
    EXPECT_EQ(shooterId, breaker);
    EXPECT_EQ(*t2->multiples, (std::vector<int>{0, 1, 0}));
    // A foul that passes the turn: the foul adds 1 and the closed run of 2 adds combo2.
    auto t3 = shot(2, -1, {}, 2);
    ASSERT_TRUE(t3 && t3->multiples);
    EXPECT_NE(shooterId, breaker);
    EXPECT_EQ(*t3->multiples, (std::vector<int>{1, 1, 1}));
    // A run cannot count more than went down: a report of a run of 9 on one ball is one ball.
    auto t4 = shot(0, -1, {6}, 9);
    ASSERT_TRUE(t4 && t4->multiples);
    EXPECT_EQ(*t4->multiples, (std::vector<int>{1, 1, 1}));
    // The 8 cleanly: the run of 2 closes with combo2 and no foul is added. The combo part stood at
    // exactly 1, which every step drops first as the game's referee does, so it is 1 again; the
    // stake is the bet times 1 + 1 + 1.
    const std::string winner = shooterId;
    EXPECT_FALSE(shot(0, 1, {8}, 2));
    auto ra = result(a), rb = result(b);
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->winPlayerId, winner);
    ASSERT_TRUE(ra->multiple);
    EXPECT_EQ(*ra->multiple, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(ra->winCoin, 50 * 3);
    EXPECT_EQ(rb->winCoin, 50 * 3);
    EXPECT_EQ(booking()["winCoin"], 150);
}

TEST_F(MultipleTest, TheShotClockIsAFoulAndAThirdOneEndsTheGameWithTheFoulPart) {
    start("100903");
    // Three time-outs of each side in turn: each is a foul, the parts cap at foulsMax 5.
    std::vector<std::vector<int>> seen;
    const Bytes alive = SocketUtils::genMsgSigle(MessageCode::R_KEEP_ALIVE);
    for (int i = 0; i < 5; ++i) {
        raw(a, alive);
        raw(b, alive);
        advance(31000 + MatchRoom::TURN_SLACK_MS, 500);
        auto m = find(a, MessageCode::S_NEXT_ROUND);
        if (!m) break;
        auto vo = SocketUtils::genNextRoundVo(*m->msg, nullptr);
        ASSERT_TRUE(vo && vo->multiples);
        seen.push_back(*vo->multiples);
    }
    ASSERT_EQ(seen.size(), 4u) << "the third time-out of the breaker ends the game";
    EXPECT_EQ(seen[0], (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(seen[3], (std::vector<int>{0, 0, 4}));
    auto r = result(a);
    ASSERT_TRUE(r && r->multiple);
    EXPECT_EQ(r->gameOverType, 4);
    EXPECT_EQ(*r->multiple, (std::vector<int>{0, 0, 5}));
    EXPECT_EQ(r->winCoin, 250);
}

TEST_F(MultipleTest, APlainRoomCarriesNoMultiplierAndPlaysForItsBet) {
    start("100203");
    EXPECT_FALSE(firstMultiples);
    auto t2 = shot(0, -1, {3, 5}, 2);
    ASSERT_TRUE(t2);
    EXPECT_FALSE(t2->multiples);
    EXPECT_FALSE(shot(0, 1, {8}, 3));
    auto r = result(a);
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->multiple);
    EXPECT_EQ(r->winCoin, 50);
}

// After a friend room's game: the creator (the room's first seat) declining another game closes
// the friend's connection with 67, so its waiting dialog can say the creator left; the friend
// leaving closes the creator's with the plain release.
TEST_F(MultipleTest, AFriendRoomsCreatorLeavingAfterTheGameIsTold67) {
    struct Case {
        bool creatorLeaves;
        int told;
    };
    for (const Case c : {Case{true, MessageCode::S_CLOSE_VF_CREATER_LEAVE},
                         Case{false, MessageCode::S_CLOSE_RELEASE_ROOM_AT_GAMEOVER}}) {
        SCOPED_TRACE(c.creatorLeaves ? "the creator leaves" : "the friend leaves");
        out.conns.clear();
        make();
        hc = 1;
        start("108003");
        EXPECT_FALSE(shot(0, 1, {8}, 1));
        ASSERT_TRUE(result(a) && result(b));
        const ConnectionId leaver = c.creatorLeaves ? a : b, stays = c.creatorLeaves ? b : a;
        raw(stays, SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, 1));
        raw(leaver, SocketUtils::genMsgOneByte(MessageCode::R_REPLAY_AT_GAME_OVER, 0));
        EXPECT_TRUE(closed(stays));
        EXPECT_TRUE(find(stays, c.told));
        EXPECT_EQ(hall->roomCount(), 0u);
    }
}

}  // namespace
}  // namespace server::test
