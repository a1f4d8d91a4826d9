/*
 * Drives the aim commands through the facade and checks what the relay hands to its senders: which
 * messages go out, with which hit count and values, and which are held back by time, turn or room.
 * The set-up points the relay's senders at one list, registers the commands over that one shared
 * relay and starts an online game on the player's own turn. Tests then set the fake clock, post
 * notifications and compare the list. What was sent earlier affects what may go out next, so a
 * test that needs a fresh start runs TearDown and SetUp again by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../model/game/MatchTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/controller/socket/OwnAimRelay.h"
#include "billiard/controller/socket/UpdateCuePowerCommand.h"
#include "billiard/controller/socket/UpdateCueVelocityCommand.h"
#include "billiard/controller/socket/UpdateGuidePointCommand.h"
#include "billiard/controller/socket/UpdateGuidePositionCommand.h"

using namespace billiard;
using common::Vector2D;

namespace {

// The four aim commands over one relay whose sends are written down, on an online game at hit
// count 4 with the cue ball at (200, 190).
class OwnAim : public billiard::testing::MatchTestEnv {
  protected:
    // One outgoing message in flat form. For power, x holds the power value and y stays 0; the
    // other kinds keep their point in x and y.
    struct Sent {
        std::string kind;
        int hc;
        double x, y;
    };

    void SetUp() override {
        MatchTestEnv::SetUp();
        svc.selfId = "u1";
        svc.opponentId = "u2";
        // Some tests call SetUp again by hand, so messages of the run before must be dropped here
        // or they would be counted twice.
        sent.clear();
        OwnAimRelay::Sender s;
        s.velocity = [this](int hc, const Vector2D& p) { sent.push_back({"velocity", hc, p.x, p.y}); };
        s.power = [this](int hc, int pow) { sent.push_back({"power", hc, double(pow), 0}); };
        s.guidePoint = [this](int hc, const Vector2D& p) { sent.push_back({"point", hc, p.x, p.y}); };
        s.guidePosition = [this](int hc, const Vector2D& p) { sent.push_back({"position", hc, p.x, p.y}); };
        // The relay takes its time from the fixture's clock, so at() decides whether a throttle
        // window has passed.
        relay = std::make_shared<OwnAimRelay>(*clock, s);
        // The factories below copy this pointer, so the commands they build share one relay and
        // what it remembers between notifications.
        auto r = relay;
        facade().registerCommand(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                                 [r] { return std::make_unique<UpdateCueVelocityCommand>(r); });
        facade().registerCommand(F::UPDATE_CUE_POWER_AND_VIEW,
                                 [r] { return std::make_unique<UpdateCuePowerCommand>(r); });
        facade().registerCommand(F::UPDATE_GUIDE_ANGLE,
                                 [r] { return std::make_unique<UpdateGuidePointCommand>(r); });
        facade().registerCommand(F::UPDATE_GUIDE_BALL_POSITION,
                                 [r] { return std::make_unique<UpdateGuidePositionCommand>(r); });
        start(ONLINE_ROOM, false);
        // The cue ball is passed twice below, as part of the ball list and as the guide ball that
        // directions start from.
        auto cue = ball(0, 200, 190);
        billiard::gameTable().setBalls({cue, ball(1, 400, 190)}, cue);
        turn("u1", false);
    }

    // Turn 4 of the running game, shot by that player.
    void turn(const std::string& uid, bool ballInHand) {
        NextRoundVo vo;
        vo.nextRoundUserId = uid;
        // This 4 is the hit count the direction test expects in the outgoing message.
        vo.hittingBallCount = 4;
        vo.nextRoundIsFreeBall = ballInHand;
        vo.fouls = std::vector<int>{};
        game->startNextRound(vo);
    }

    // Takes a point in time, not a step forward: at(2900) after at(2000) means 900 ms have passed.
    void at(int64_t ms) { clock->set(ms); }
    void note(const char* name, std::any body) { facade().sendNotification(name, std::move(body)); }
    // Gives each message as its kind and x cut to a whole number, such as "power 40" or "velocity
    // 201". The hit count and y are left out, so they need a check of their own.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& s : sent) out.push_back(s.kind + " " + std::to_string(int(s.x)));
        return out;
    }

    std::shared_ptr<OwnAimRelay> relay;
    std::vector<Sent> sent;
};

}  // namespace

TEST_F(OwnAim, DirectionIsAUnitStepFromTheCueBallWithTheHitCount) {
    at(2000);
    // The target is (0, 100) away from the cue ball, which makes a unit step of (0, 1) and a sent
    // point of (200, 191).
    note(F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D(200, 290));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, "velocity");
    EXPECT_EQ(sent[0].hc, 4);
    EXPECT_DOUBLE_EQ(sent[0].x, 200);
    EXPECT_DOUBLE_EQ(sent[0].y, 191);
    // A target on the cue ball itself has no direction.
    at(5000);
    // Three seconds have passed since the last send, so the throttle cannot be what keeps the
    // count at 1.
    note(F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D(200, 190));
    EXPECT_EQ(sent.size(), 1u);
}

// Each row: a timed run of notifications and what went out.
TEST_F(OwnAim, ThrottlesDropInsideTheWindowAndPowerCatchesUp) {
    // The body is a std::any so that one table can hold points, whole numbers and empty bodies.
    struct Step {
        int64_t ms;
        const char* name;
        std::any body;
    };
    // In the first row power 40 goes out at 2100 and 45 at 2200 is held back. The direction at
    // 2700 comes 700 ms after the one at 2000 and is dropped; the one at 2900 is sent, and the
    // held 45 follows right behind it.
    struct Case {
        const char* what;
        // The spin row pins the edge of the window: a step exactly 800 ms after the last send is
        // still dropped, and one at 801 ms goes out.
        std::vector<Step> steps;
        std::vector<std::string> expected;
    } cases[] = {
        {"direction 700 ms later dropped, 900 ms later sent with the held-back power",
         {{2000, F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D(300, 190)},
          {2100, F::UPDATE_CUE_POWER_AND_VIEW, 40},
          {2200, F::UPDATE_CUE_POWER_AND_VIEW, 45},
          {2700, F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D(300, 190)},
          {2900, F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D(300, 190)}},
         {"velocity 201", "power 40", "velocity 201", "power 45"}},
        {"power to 100 inside the window at once, the same value again not",
         {{2000, F::UPDATE_CUE_POWER_AND_VIEW, 60},
          {2100, F::UPDATE_CUE_POWER_AND_VIEW, 100},
          {2200, F::UPDATE_CUE_POWER_AND_VIEW, 100},
          {2300, F::UPDATE_CUE_POWER_AND_VIEW, 0},
          {2900, F::UPDATE_CUE_POWER_AND_VIEW, 30}},
         {"power 60", "power 100", "power 0", "power 30"}},
        {"spin point every 800 ms at most",
         {{2000, F::UPDATE_GUIDE_ANGLE, Vector2D(1, 0)},
          {2800, F::UPDATE_GUIDE_ANGLE, Vector2D(2, 0)},
          {2801, F::UPDATE_GUIDE_ANGLE, Vector2D(3, 0)}},
         {"point 1", "point 3"}},
        {"a note without a point sends nothing",
         {{2000, F::UPDATE_GUIDE_ANGLE, std::any()},
          {2000, F::UPDATE_CUE_VELOCITY_WITH_POSITION, std::any()}},
         {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework has already run SetUp and will run TearDown at the end, so tearing
        // down first keeps the calls in pairs. Each case thus starts with a new relay and an empty
        // list.
        TearDown();
        SetUp();
        for (auto& s : c.steps) {
            at(s.ms);
            note(s.name, s.body);
        }
        EXPECT_EQ(kinds(), c.expected);
    }
}

TEST_F(OwnAim, CueBallPositionOnlyWithBallInHandAndUnthrottled) {
    at(2000);
    note(F::UPDATE_GUIDE_BALL_POSITION, Vector2D(150, 150));
    EXPECT_TRUE(sent.empty()) << "not ball in hand";
    TearDown();
    SetUp();
    // Starts the turn again with ball in hand, as SetUp leaves that off.
    turn("u1", true);
    note(F::UPDATE_GUIDE_BALL_POSITION, Vector2D(150, 150));
    // The clock does not move between the two notes, so a throttle of any length would have lost
    // the second.
    note(F::UPDATE_GUIDE_BALL_POSITION, Vector2D(160, 150));
    EXPECT_EQ(kinds(), (std::vector<std::string>{"position 150", "position 160"}));
}

TEST_F(OwnAim, NothingGoesOutOnTheOpponentsTurnOrInALocalGame) {
    // Rounds lie 5000 ms apart and power 100 may go out even inside the window, so silence here
    // cannot come from throttling.
    auto all = [this](int64_t ms) {
        at(ms);
        note(F::UPDATE_CUE_VELOCITY_WITH_POSITION, Vector2D(300, 190));
        note(F::UPDATE_CUE_POWER_AND_VIEW, 100);
        note(F::UPDATE_GUIDE_ANGLE, Vector2D(1, 1));
        note(F::UPDATE_GUIDE_BALL_POSITION, Vector2D(150, 150));
    };
    // Ball in hand is on, so the position command too is stopped by whose turn it is and not by
    // the missing free ball.
    turn("u2", true);
    all(5000);
    EXPECT_TRUE(sent.empty());
    start(LOCAL_ROOM, true);
    turn("0", true);
    ASSERT_EQ(game->currPlayer(), 0u);
    all(10000);
    EXPECT_TRUE(sent.empty());
    // With the game data cleared there is no game to ask for a turn or hit count, and the commands
    // must still run through without sending.
    AbstractGameDataProxy::clearGameData();
    all(15000);
    EXPECT_TRUE(sent.empty());
}
