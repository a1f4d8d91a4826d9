// The opponent's aim relayed by the match server reaches the table: their stick turns to the
// relayed direction and draws back to the relayed power; stale relays leave it where it was.
#include "../../model/socket/ScriptedPeer.h"
#include "TableTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/model/socket/SocketProxy.h"
#include "billiard/model/socket/wire/MessageCode.h"

namespace billiard::testing {
namespace {

using MC = MessageCode;
using U = SocketUtils;
using Bytes = std::vector<std::uint8_t>;

class TableRelay : public TableTestEnv {
  protected:
    void SetUp() override {
        TableTestEnv::SetUp();
        svc.selfId = "u1";
        svc.opponentId = "u2";
        socket = std::make_shared<SocketProxy>(*clock, loop.timers(), [this] {
            peer = std::make_shared<ScriptedPeer>();
            return std::make_unique<PeerLink>(peer);
        });
        facade().registerProxy(socket);
        makeTable();
        auto cue = ball(0, 300, 190);
        lay({ball(1, 500, 190), ball(2, 520, 100)}, cue);
        startGame(ONLINE_ROOM, false);
        // The match connection in a running turn of the opponent.
        auto answer = std::make_shared<ServerEnterGameVo>();
        answer->serverAddr = "127.0.0.1";
        answer->serverPort = 9500;
        answer->token = "t";
        socket->connect(answer);
        peer->accept();
        peer->greet();
        peer->frame(MC::S_ENTER_ROOM_READY, {0});
        nlohmann::json players = {
            {"users",
             {{{"userId", "u1"}, {"coin", 1}, {"username", "A"}, {"picUrl", ""}, {"exp", 1}},
              {{"userId", "u2"}, {"coin", 1}, {"username", "B"}, {"picUrl", ""}, {"exp", 1}}}},
            {"rl", 0},
            {"fullname", "102001ABCD"}};
        NextRoundVo next;
        next.nextRoundUserId = "u2";
        next.hittingBallCount = 1;
        next.countDown = 30;
        next.fouls = std::vector<int>{};
        std::vector<BallSimpleDataVo> balls;
        for (const auto& b : billiard::gameTable().balls) {
            BallSimpleDataVo s;
            s.number = b->number();
            s.positionX = b->positionX();
            s.positionY = b->positionY();
            balls.push_back(s);
        }
        peer->frame(MC::S_START_GAME, U::genStartGamePlayersPart(players, U::genNextRoundJson(next, true)));
        peer->frame(MC::S_START_GAME, U::genStartGameBallsPart(U::genBallsByteArry(balls)));
        ASSERT_EQ(socket->state(), SocketProxy::STATE_WAIT_HIT_BALL);
        game->startNextRound(next);
        ASSERT_EQ(game->currPlayer(), 1u);
        loop.advance(2000, 10);  // the opponent's stick comes to the table
    }
    void TearDown() override {
        facade().removeProxy(SocketProxy::NAME);
        socket.reset();
        TableTestEnv::TearDown();
    }
    static Bytes pointBody(int hc, double x, double y) {
        Bytes f = U::genMsgByteAndPoint(MC::S_UPDATE_VELOCITY, hc, x, y);
        return Bytes(f.begin() + 3, f.end());
    }
    NullCueSiteComp& theirs() { return top.cues().seat2(); }

    std::shared_ptr<SocketProxy> socket;
    std::shared_ptr<ScriptedPeer> peer;
};

TEST_F(TableRelay, TheOpponentsStickTurnsAndDrawsBack) {
    peer->frame(MC::S_UPDATE_VELOCITY, pointBody(1, 300.6, 190.8));
    loop.advance(1000, 10);
    EXPECT_TRUE(theirs().finalRotation());
    EXPECT_DOUBLE_EQ(theirs().machine().targetPoint().x, 300.6);
    EXPECT_DOUBLE_EQ(theirs().machine().targetPoint().y, 190.8);
    peer->frame(MC::S_UPDATE_POWER, {1, 70});
    loop.advance(1000, 10);
    EXPECT_EQ(theirs().pow(), 70);
    // Stale ones (a turn behind) change nothing.
    peer->frame(MC::S_UPDATE_VELOCITY, pointBody(0, 299, 189));
    peer->frame(MC::S_UPDATE_POWER, {0, 20});
    loop.advance(1000, 10);
    EXPECT_DOUBLE_EQ(theirs().machine().targetPoint().x, 300.6);
    EXPECT_EQ(theirs().pow(), 70);
}

// The opponent turns and draws back faster than the stick's animations run: each relay that
// comes during the other's animation still lands, and the table keeps both the last relayed
// power and the last relayed aim.
TEST_F(TableRelay, RelaysFasterThanTheAnimationsAllLand) {
    const struct {
        const char* name;
        int gapMs;  // between the two relays
        bool powerFirst;
    } cases[] = {{"a turn during the power", 100, true},
                 {"a power during the turn", 200, false},
                 {"both in one frame", 0, true}};
    double aimY = 190.8;
    int power = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        aimY = aimY > 190 ? 189.3 : 190.8;  // another aim and power each time
        power += 10;
        const auto sendPower = [&] {
            peer->frame(MC::S_UPDATE_POWER, {1, static_cast<std::uint8_t>(power)});
        };
        const auto sendAim = [&] { peer->frame(MC::S_UPDATE_VELOCITY, pointBody(1, 300.6, aimY)); };
        c.powerFirst ? sendPower() : sendAim();
        if (c.gapMs > 0) loop.advance(c.gapMs, 10);
        c.powerFirst ? sendAim() : sendPower();
        loop.advance(1500, 10);
        EXPECT_EQ(table->hitBallVoClone().power, power) << "the shot's power";
        EXPECT_EQ(theirs().pow(), power) << "the stick's";
        EXPECT_EQ(theirs().machine().keptPow(), power);
        const common::Vector2D aim = table->hitBallVoClone().veloWithPosition;
        EXPECT_DOUBLE_EQ(aim.x, 300.6);
        EXPECT_DOUBLE_EQ(aim.y, aimY);
        const auto& cue = billiard::gameTable().guideBall;
        const double dx = 300.6 - cue->positionX(), dy = aimY - cue->positionY();
        EXPECT_NEAR(cue->velocityX() * dy - cue->velocityY() * dx, 0, 1e-9) << "the cue ball aims there";
        EXPECT_GT(cue->velocityX() * dx + cue->velocityY() * dy, 0);
    }
}

}  // namespace
}  // namespace billiard::testing
