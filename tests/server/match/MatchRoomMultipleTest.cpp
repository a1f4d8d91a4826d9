#include "MatchTestSupport.h"

namespace server::test {
namespace {

// Two players in the multiple-mode room 100903 (bet 50; runs 1,2,3,4,5,6,8; one shot 1,2,3,5;
// a foul adds 1, at most 5): the server steps the multiplier from its own play and books the bet
// times it.
class MultipleTest : public TurnTest {
  protected:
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
    // Each miss is a foul: the foul part grows by one, up to 5; the stake is the bet times the
    // sum of the parts, whatever a device reports.
    std::vector<int> last = *firstMultiples;
    Lie noFoul;
    noFoul.fault = 0;
    for (int i = 0; i < 4; ++i) {
        auto t = turn(missStroke(), noFoul, noFoul);
        ASSERT_TRUE(t && t->multiples);
        EXPECT_EQ((*t->multiples)[2], std::min(5, last[2] + 1)) << "miss " << i;
        last = *t->multiples;
    }
    EXPECT_FALSE(turn(missStroke()));
    auto ra = result(a), rb = result(b);
    ASSERT_TRUE(ra && rb);
    ASSERT_TRUE(ra->multiple);
    EXPECT_EQ((*ra->multiple)[2], 5);
    const int sum = (*ra->multiple)[0] + (*ra->multiple)[1] + (*ra->multiple)[2];
    EXPECT_EQ(ra->winCoin, 50 * sum);
    EXPECT_EQ(rb->winCoin, 50 * sum);
    EXPECT_EQ(booking()["winCoin"], 50 * sum);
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
    auto t2 = turn();
    ASSERT_TRUE(t2);
    EXPECT_FALSE(t2->multiples);
    foulOut();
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
        foulOut();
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
