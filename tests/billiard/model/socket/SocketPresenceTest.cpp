// The opponent's presence: aim relays, quick chat, the cue change, aim tools, the shot-clock
// change and the idle aim, with what a hostile or stale server message must not do.
#include <cmath>

#include "SocketFixture.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "common/math/Vector2D.h"

namespace billiard::testing {
namespace {

using F = VarevedGameFacade;
using MC = MessageCode;
using common::Vector2D;

class SocketPresence : public SocketFixture {
  protected:
    // A relay body: the hit-count byte and a point, as the server passes it on.
    static Bytes pointBody(int hc, double x, double y) {
        // The generator returns a whole frame. Its first three bytes are dropped because
        // peer().frame() takes the code and the body separately; left in, they would be read as
        // the hit count and the point.
        Bytes f = U::genMsgByteAndPoint(MC::S_UPDATE_VELOCITY, hc, x, y);
        return Bytes(f.begin() + 3, f.end());
    }
    void text(int code, const std::string& body) { peer().frameText(code, body); }
};

// The match stands at hit count 1 with the turn at u2, the opponent. Each case sends one relay and
// names the single note it should raise, or none when the relay must be dropped.
TEST_F(SocketPresence, RelaysOnlyOnTheOpponentsTurnAtTheCurrentHitCount) {
    const double nan = std::nan("");
    Bytes cut = pointBody(1, 300, 200);
    // Nine bytes keep the hit count but not the whole point, so the body has to be refused for its
    // length and not for its turn.
    cut.resize(9);
    struct Case {
        const char* what;
        int code;
        Bytes body;
        const char* heard;  // nullptr: nothing
    } cases[] = {
        {"direction", MC::S_UPDATE_VELOCITY, pointBody(1, 300, 200),
         F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL},
        {"power", MC::S_UPDATE_POWER, {1, 70}, F::UPDATE_CUE_POWER_WITH_TWEEN},
        {"spin point", MC::S_UPDATE_GUIDE_POINT, pointBody(1, 0.2, -0.1), F::UPDATE_GUIDE_ANGLE},
        {"cue ball outside ball in hand", MC::S_UPDATE_GUIDE_POSITION, pointBody(1, 150, 150), nullptr},
        {"a turn behind", MC::S_UPDATE_VELOCITY, pointBody(0, 300, 200), nullptr},
        {"a turn ahead", MC::S_UPDATE_VELOCITY, pointBody(2, 300, 200), nullptr},
        {"point cut short", MC::S_UPDATE_VELOCITY, cut, nullptr},
        {"not a number", MC::S_UPDATE_VELOCITY, pointBody(1, nan, 200), nullptr},
        {"power without its byte", MC::S_UPDATE_POWER, {1}, nullptr},
        {"no body", MC::S_UPDATE_VELOCITY, {}, nullptr},
    };
    beginMatch("u2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing here makes the counts below belong to this case alone.
        recorder->clear();
        peer().frame(c.code, c.body);
        // All four relay notes are checked in each case, so a relay that raises the wrong note
        // fails as well as one that raises none.
        const std::vector<std::string> relayNotes = {F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL,
                                                     F::UPDATE_CUE_POWER_WITH_TWEEN, F::UPDATE_GUIDE_ANGLE,
                                                     F::UPDATE_GUIDE_BALL_MOVE_POSITION};
        // The null check comes first because a std::string must not be compared with a null
        // pointer. With a name given, the comparison is by content, so exactly one of the four
        // notes expects 1.
        for (const auto& n : relayNotes) EXPECT_EQ(notes(n), c.heard && n == c.heard ? 1u : 0u) << n;
    }
    EXPECT_TRUE(peer().take().empty()) << "relays are neither acknowledged nor answered";
}

// The direction body is one that is accepted on the opponent's turn, and the hit count is right in
// both relays, so the turn's owner is the reason left for dropping them.
TEST_F(SocketPresence, RelaysOnTheOwnTurnAreDropped) {
    beginMatch("u1");
    peer().frame(MC::S_UPDATE_VELOCITY, pointBody(1, 300, 200));
    peer().frame(MC::S_UPDATE_POWER, {1, 50});
    EXPECT_EQ(notes(F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL), 0u);
    EXPECT_EQ(notes(F::UPDATE_CUE_POWER_WITH_TWEEN), 0u);
}

// Own and received chats are both limited by a window of 5000 ms. The own half comes first: two
// sends at the same clock time give one message and one note.
TEST_F(SocketPresence, QuickChatBothWaysWithItsWindow) {
    beginMatch("u1");
    svc.texts["chatTxt3"] = "Nice shot!";
    clock->advance(5001);  // the window counts from the start of the run
    proxy->sendChat1(3);
    proxy->sendChat1(4);  // inside the window
    auto sent = peer().take();
    ASSERT_EQ(sent.size(), 1u);
    // The body is the chat version and the number of the text, joined by a comma; the note carries
    // the looked-up text instead of the number.
    EXPECT_EQ(std::string(sent[0].msg->begin(), sent[0].msg->end()), "1,3");
    ASSERT_EQ(notes(F::SHOW_MY_CHAT), 1u);
    EXPECT_EQ(*recorder->lastBody<std::string>(F::SHOW_MY_CHAT), "Nice shot!");

    // Times are counted from the case before. The message of version 2 comes after 5001 ms and is
    // not shown, yet it starts the window again, so a good message 100 ms later is dropped too.
    // The later cases wait the window out, which leaves the body as the reason: 0 and 13 are
    // refused and 12 is taken.
    struct Case {
        int64_t afterMs;
        const char* body;
        bool shown;
    } cases[] = {
        {5001, "1,3", true},    {100, "1,3", false},  // inside the window
        {5001, "2,3", false},                         // another version, but the window restarts
        {100, "1,3", false},    {5001, "1,13", false}, {5001, "1,0", false}, {5001, "1,x", false},
        {5001, "1,3,4", false}, {5001, "", false},     {5001, "1,12", true},
    };
    // The recorder is not cleared between cases, so this is a running total, and a chat shown
    // wrongly fails at the case that caused it.
    std::size_t shown = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        clock->advance(c.afterMs);
        text(MC::S_SEND_CHAT, c.body);
        if (c.shown) ++shown;
        EXPECT_EQ(notes(F::SHOW_OPPO_CHAT), shown);
    }
}

// A cue change is applied whole or not at all: a refused body must neither raise the note nor
// touch the view.
TEST_F(SocketPresence, OpponentCueOnlyFromAWholeRecord) {
    beginMatch("u2");
    // The cue's id, a semicolon, then a record of twelve fields: the same id again and eleven
    // whole numbers. Each refused body below departs from this form in one respect.
    const std::string good = "cue_7;cue_7,10,20,30,40,1,2,3,4,5,6,7";
    struct Case {
        const char* what;
        std::string body;
        bool taken;
    } cases[] = {
        {"whole record", good, true},
        {"id with other characters", "cue-7;cue-7,10,20,30,40,1,2,3,4,5,6,7", false},
        {"id too long", std::string(33, 'a') + ";" + std::string(33, 'a') + ",1,2,3,4,1,2,3,4,5,6,7", false},
        {"eleven fields", "cue_7;cue_7,10,20,30,40,1,2,3,4,5,6", false},
        {"record of another cue", "cue_7;cue_8,10,20,30,40,1,2,3,4,5,6,7", false},
        {"number out of range", "cue_7;cue_7,10,20,30,40,1,2,3,4,5,6,999999999999", false},
        {"negative", "cue_7;cue_7,-10,20,30,40,1,2,3,4,5,6,7", false},
        {"no record", "cue_7", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        views.clear();
        recorder->clear();
        text(MC::S_CHANGE_CUE, c.body);
        EXPECT_EQ(notes(F::UPDATE_OPPONENT_CUB), c.taken ? 1u : 0u);
        // The views list logs what reached the display, so one entry is expected for the whole
        // record and an empty list for the others.
        EXPECT_EQ(views, c.taken ? std::vector<std::string>{"cue cue_7"} : std::vector<std::string>{});
    }
}

// The body holds the turn's hit count, the seconds added, the new countdown, a flag for the tip
// and the aim tool's number. In "1,3,20,1,2" the countdown becomes 20 and tool 2 gives the bronze
// name with +3s. The countdown and the tip are judged apart: a bad tool number costs the tip
// alone, while a wrong turn or an unreadable body costs both.
TEST_F(SocketPresence, ShotClockChangeAndTheAimToolTip) {
    beginMatch("u1");
    // The name of the aim tool replaces {val}, and the added seconds are put after the text.
    svc.texts["useSightTableTips"] = "{val} used";
    svc.texts["shopGAimTool"] = "Golden sight";
    svc.texts["shopBAimTool"] = "Bronze sight";
    struct Case {
        const char* body;
        int countDown;    // -1: none shown
        const char* tip;  // nullptr: none
    } cases[] = {
        {"1,5,25,1,0", 25, "Golden sight used +5s"},
        {"1,5,25,1", 25, "Golden sight used +5s"},  // no fifth field: golden
        {"1,3,20,1,2", 20, "Bronze sight used +3s"},
        {"1,5,25,1,3", 25, nullptr},  // no such aim tool: no tip, nothing read past the names
        {"1,5,25,1,-1", 25, nullptr},
        {"1,5,25,0", 25, nullptr},
        {"2,5,25,1,0", -1, nullptr},  // another turn
        {"1,5,25", -1, nullptr},
        {"1,x,25,1", -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        recorder->clear();
        text(MC::S_CHANGE_OVER_TIME, c.body);
        if (c.countDown < 0) {
            EXPECT_EQ(notes(F::SHOW_COUNT_DOWN), 0u);
        } else {
            ASSERT_EQ(notes(F::SHOW_COUNT_DOWN), 1u);
            EXPECT_EQ(*recorder->lastBody<int>(F::SHOW_COUNT_DOWN), c.countDown);
        }
        if (c.tip) {
            ASSERT_EQ(notes(F::SHOW_TABLE_TIPS), 1u);
            EXPECT_EQ(*recorder->lastBody<std::string>(F::SHOW_TABLE_TIPS), c.tip);
        } else {
            EXPECT_EQ(notes(F::SHOW_TABLE_TIPS), 0u);
        }
    }
}

// The opponent who relays nothing still looks around: first after 1.5 to 5.5 s, then every 1.5
// to 3.5 s, toward an object ball within 0.15 radian, never the cue ball; a relay stops it.
TEST_F(SocketPresence, IdleAimOfAQuietOpponent) {
    // The own turn is played to its end first, and the next round then hands turn 2 to u2, which
    // is what starts the idle aim.
    beginMatch("u1");
    proxy->sendHitBall(shotVo(1), true);
    sendShot(1);
    proxy->sendBallMoveFinish(report(1), std::nullopt);
    sendNext("u2", 2);
    ASSERT_TRUE(proxy->idleAimRunning());
    std::vector<int64_t> at;
    int64_t start = clock->nowMs();
    // Up to 200 steps of 100 ms give 20 s. Four aims take at most 5.5 + 3 * 3.5 = 16 s, so the
    // loop has room for the slowest run.
    for (int i = 0; i < 200 && at.size() < 4; ++i) {
        clock->advance(100);
        loop.timers().runDue();
        if (notes(F::UPDATE_CUE_ROTATION_BY_OPPONENT_SLOW) > at.size()) {
            // What is stored is the time since the aim before, not since the start, because the
            // start is moved on at each aim.
            at.push_back(clock->nowMs() - start);
            start = clock->nowMs();
            const auto* p = recorder->lastBody<Vector2D>(F::UPDATE_CUE_ROTATION_BY_OPPONENT_SLOW);
            ASSERT_TRUE(p);
            const auto cue = billiard::gameTable().guideBall->positionClone();
            const double dx = p->x - cue.x, dy = p->y - cue.y;
            // The note carries a point and not an angle: the cue ball's position plus a step of
            // length 1 in the aimed direction.
            EXPECT_NEAR(std::hypot(dx, dy), 1.0, 1e-9);
            // Its angle is within 0.15 radian of some object ball's direction.
            double best = 10;
            for (const auto& b : billiard::gameTable().balls) {
                // Number 0 is the cue ball, which has no direction from itself and is never a
                // target.
                if (b->number() == 0) continue;
                const double a = std::atan2(b->positionY() - cue.y, b->positionX() - cue.x);
                // The remainder folds the difference into the range from -pi to pi. Without it,
                // the angles 3.1 and -3.1 would seem 6.2 apart, though they differ by about 0.08.
                best = std::min(best, std::abs(std::remainder(std::atan2(dy, dx) - a, 2 * M_PI)));
            }
            EXPECT_LE(best, 0.15 + 1e-9);
        }
    }
    ASSERT_GE(at.size(), 2u);
    EXPECT_GE(at[0], 1500);
    // The extra 100 is one step of the loop, since an aim is noticed only at the end of the step
    // in which it fell due.
    EXPECT_LE(at[0], 5500 + 100);
    for (std::size_t i = 1; i < at.size(); ++i) {
        EXPECT_GE(at[i], 1500);
        EXPECT_LE(at[i], 3500 + 100);
    }
    // The relay must carry hit count 2, the running turn; with 1 it would be a turn behind and
    // would be dropped.
    peer().frame(MC::S_UPDATE_VELOCITY, pointBody(2, 300, 200));
    EXPECT_FALSE(proxy->idleAimRunning());
}

}  // namespace
}  // namespace billiard::testing
