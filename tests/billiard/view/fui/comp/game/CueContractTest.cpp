// The drawn cue sticks and the headless ones, played through the same table turns: what the table
// hears from them, and when, must be the same, so a headless match plays as one on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "../../../game/TableTestEnv.h"
#include "billiard/controller/game/StartHittingBallWithVoCommand.h"
#include "billiard/view/fui/comp/game/CuesView.h"
#include "common/math/SeededRandom.h"
#include "common/utils/ScreenUtils.h"

using namespace billiard;
using billiard::testing::TableTestEnv;
using common::Vector2D;

namespace {

// The input layer of a table without a screen, holding the drawn sticks.
class DrawnSticksTop : public NullGameTopContanter {
  public:
    DrawnSticksTop(platform::TimerService& timers, NullCueSiteComp::Notify notify, CueSiteComp::Env env)
        : NullGameTopContanter(timers, std::move(notify)), drawn(std::move(env)) {}
    ICuesView& cueView() override { return drawn; }
    CuesView drawn;
};

struct Heard {
    std::string name, body;
    std::int64_t atMs;
};

std::string bodyText(const std::any& body) {
    char buf[96];
    if (const auto* v = std::any_cast<Vector2D>(&body)) {
        std::snprintf(buf, sizeof buf, "(%.9g, %.9g)", v->x, v->y);
        return buf;
    }
    if (const auto* i = std::any_cast<int>(&body)) return std::to_string(*i);
    return "";
}

std::string text(const std::vector<Heard>& trace) {
    std::ostringstream out;
    for (const auto& h : trace) out << "  " << h.atMs << " " << h.name << " " << h.body << "\n";
    return out.str();
}

class CueContractTest : public TableTestEnv {
  public:
    enum class Sticks { Headless, Drawn };
    using Script = void (CueContractTest::*)();

    BallPtr cue;
    std::unique_ptr<DrawnSticksTop> drawnTop;
    Sticks sticks = Sticks::Headless;
    std::int64_t t0 = 0;

    void SetUp() override {
        TableTestEnv::SetUp();
        common::ScreenUtils::initScreen(1024, 768, 160, common::ScreenUtils::CLIENT_OS_ANDROID);
    }
    void TearDown() override {
        TableTestEnv::TearDown();
        drawnTop.reset();
    }

    IGameTopContanter& topInUse() { return drawnTop ? static_cast<IGameTopContanter&>(*drawnTop) : top; }

    void makeTableWith(Sticks which) {
        sticks = which;
        facade().registerCommand<StartHittingBallWithVoCommand>(F::START_HITTING_BALL_WITH_VO);
        makeTable();
        if (which == Sticks::Drawn) {
            // The sticks animate on the main loop's frames, as the main layer's clock does.
            CueSiteComp::Env env;
            env.timers = &loop.timers();
            env.notify = [](const std::string& name, std::any body) {
                VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
            };
            env.getCueSprite = [](const std::string&) { return std::make_shared<platform::Sprite>(); };
            drawnTop = std::make_unique<DrawnSticksTop>(loop.timers(), env.notify, env);
            table->setGameTop(drawnTop.get());
        }
    }

    void turnOf(std::uint32_t room, std::uint32_t role, bool local = true) {
        cue = ball(0, 300, 190);
        lay({ball(1, 520, 250), ball(9, 150, 90)}, cue);
        startGame(room, local);
        t0 = clock->nowMs();
        game->setCurrPlayer(role);
        facade().sendNotification(F::BEGIN_HITTING_BALL, static_cast<int>(role));
    }
    void run(std::int64_t ms) { loop.advance(ms, 1); }
    void runToRest() {
        const size_t n = count(F::BALL_MOVED_FINISH) + 1;
        for (int i = 0; i < 60000 && count(F::BALL_MOVED_FINISH) < n; ++i) {
            loop.advance(1, 1);
            layer.endAllDrops();
        }
        ASSERT_GE(count(F::BALL_MOVED_FINISH), n);
    }
    void aim(Vector2D dir, int power) {
        facade().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                                  Vector2D{cue->positionX() + dir.x, cue->positionY() + dir.y});
        facade().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, power);
    }
    HittingBallVo shown(Vector2D dir, int power, Vector2D spin) const {
        auto vo = record(cue->positionClone(), dir, power, spin);
        vo.plyaerId = 1;
        return vo;
    }

    // --- the scripted turns ---

    // The player's own shot in a local game: aim, power, release.
    void ownShot() {
        turnOf(LOCAL_ROOM, 0);
        run(700);
        aim({0.6, 0.8}, 35);
        ASSERT_TRUE(table->operEvtStartHitBall());
        runToRest();
        run(2000);
    }
    // The computer's shot shown on its stick: its aims, the final aim, the spin, the power
    // animation and the stroke.
    void shownShot() {
        turnOf(LOCAL_ROOM, 1);
        run(700);
        facade().sendNotification(F::START_HITTING_BALL_WITH_VO, shown({-0.6, 0.8}, 55, {0.2, 0.1}));
        runToRest();
        run(2000);
    }
    // Time-outs: one while aiming, the same seat's next turn at once (its stick still gliding
    // back), a bar arrow's turn, another time-out, then the other seat's turn with a slow aim and
    // its time-out. (An animation cut short leaves the drawn stick's last frame with the table,
    // which a headless stick never sends; the script lets each one end.)
    void timeOuts() {
        turnOf(LOCAL_ROOM, 0);
        run(700);
        aim({0, 1}, 20);
        facade().sendNotification(F::END_HITTING_BALL_AS_TIME_OUT, 0);
        run(200);
        facade().sendNotification(F::BEGIN_HITTING_BALL, 0);
        run(700);
        facade().sendNotification(F::UPDATE_CUE_ROTATION_BY_OPPONENT,
                                  Vector2D{cue->positionX() - 1, cue->positionY()});
        run(600);
        facade().sendNotification(F::END_HITTING_BALL_AS_TIME_OUT, 0);
        run(100);
        game->setCurrPlayer(1);
        facade().sendNotification(F::BEGIN_HITTING_BALL, 1);
        run(700);
        facade().sendNotification(F::UPDATE_CUE_ROTATION_BY_OPPONENT_SLOW,
                                  Vector2D{cue->positionX(), cue->positionY() - 1});
        run(900);
        facade().sendNotification(F::END_HITTING_BALL_AS_TIME_OUT, 1);
        run(200);
        // A late relayed aim while the stick glides back changes nothing.
        facade().sendNotification(F::UPDATE_CUE_ROTATION_BY_OPPONENT_FINAL,
                                  Vector2D{cue->positionX() + 1, cue->positionY()});
        run(2000);
    }
    // An own online shot released with too little time left: the stick swings until the
    // server's echo, whose stop request ends the swing.
    void waitingOnlineShot() {
        svc.hitBallsSent.clear();
        turnOf(ONLINE_ROOM, 0, false);
        game->setOnlineGameCountDown(5);
        run(700);
        aim({1, 0}, 45);
        ASSERT_TRUE(table->operEvtStartHitBall());
        run(3333);
        ASSERT_EQ(svc.hitBallsSent.size(), 1u);
        const auto& s = svc.hitBallsSent[0];
        auto echo = record({s.guideBallPositionX, s.guideBallPositionY}, {s.velocityX, s.velocityY}, s.power);
        echo.plyaerId = 32;
        facade().sendNotification(F::START_HITTING_BALL_WITH_VO, echo);
        runToRest();
        run(1000);
    }

    // What the table heard, from the turn's start on; an animation's frames (50 ms apart at most,
    // where frames at the cue ball's centre are skipped) count as their last.
    std::vector<Heard> trace() const {
        static const std::set<std::string> names{
            F::CUE_MOVE_TO_TABLE_COMPLETE, F::UPDATE_CUE_VELOCITY_WITH_POSITION,
            F::UPDATE_CUE_POWER_AND_VIEW,  F::HITTING_BALL,
            F::ADD_HIT_BALL_EVENT,         F::REMOVE_HIT_BALL_EVENT,
            F::UPDATE_REVIEW_LEFT_SHOTS,   F::BALL_MOVED_FINISH};
        std::vector<Heard> out;
        for (const auto& e : recorder->entries()) {
            if (e.atMs < t0 || !names.count(e.name)) continue;
            Heard h{e.name, bodyText(e.body), e.atMs - t0};
            if (!out.empty() && out.back().name == h.name && h.atMs - out.back().atMs <= 50)
                out.back() = h;
            else
                out.push_back(h);
        }
        return out;
    }

    struct Play {
        std::vector<Heard> heard;
        unsigned seat1State = 0, seat2State = 0;
        Vector2D aimPoint;
        int power = 0;
    };
    Play play(Sticks which, Script script) {
        TearDown();
        SetUp();
        common::SeededRandom rnd(7);
        common::Math2::setRandomSource(&rnd);
        makeTableWith(which);
        (this->*script)();
        Play p;
        p.heard = trace();
        auto& cues = topInUse().cueView();
        p.seat1State = cues.seat1CueView().state();
        p.seat2State = cues.seat2CueView().state();
        p.aimPoint = table->hitBallVo().veloWithPosition;
        p.power = table->hitBallVoPow();
        common::Math2::setRandomSource(nullptr);
        return p;
    }

    void expectSame(Script script) {
        const Play headless = play(Sticks::Headless, script);
        const Play drawn = play(Sticks::Drawn, script);
        const std::string both = "headless:\n" + text(headless.heard) + "drawn:\n" + text(drawn.heard);
        ASSERT_FALSE(headless.heard.empty());
        ASSERT_EQ(headless.heard.size(), drawn.heard.size()) << both;
        for (size_t i = 0; i < headless.heard.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(headless.heard[i].name, drawn.heard[i].name) << both;
            EXPECT_EQ(headless.heard[i].body, drawn.heard[i].body) << both;
            // The drawn stick ends on a frame, the headless one on the millisecond.
            EXPECT_NEAR(static_cast<double>(headless.heard[i].atMs), static_cast<double>(drawn.heard[i].atMs),
                        2)
                << both;
        }
        EXPECT_EQ(headless.seat1State, drawn.seat1State);
        EXPECT_EQ(headless.seat2State, drawn.seat2State);
        EXPECT_EQ(headless.aimPoint, drawn.aimPoint);
        EXPECT_EQ(headless.power, drawn.power);
    }
    size_t heardCount(const std::vector<Heard>& h, const std::string& name) const {
        return static_cast<size_t>(
            std::count_if(h.begin(), h.end(), [&](const Heard& x) { return x.name == name; }));
    }
};

TEST_F(CueContractTest, AnOwnShotIsHeardAlikeFromBothSticks) {
    expectSame(&CueContractTest::ownShot);
    const Play p = play(Sticks::Drawn, &CueContractTest::ownShot);
    EXPECT_EQ(heardCount(p.heard, F::HITTING_BALL), 1u);
    EXPECT_EQ(heardCount(p.heard, F::UPDATE_REVIEW_LEFT_SHOTS), 1u);
}

TEST_F(CueContractTest, AShownShotWithItsFinalAimIsHeardAlikeFromBothSticks) {
    expectSame(&CueContractTest::shownShot);
    const Play p = play(Sticks::Drawn, &CueContractTest::shownShot);
    EXPECT_EQ(heardCount(p.heard, F::HITTING_BALL), 1u);
    EXPECT_GE(heardCount(p.heard, F::UPDATE_CUE_POWER_AND_VIEW), 1u);
    // The stroke's power is the one shown.
    const auto it = std::find_if(p.heard.rbegin(), p.heard.rend(),
                                 [](const Heard& h) { return h.name == F::UPDATE_CUE_POWER_AND_VIEW; });
    EXPECT_EQ(it->body, "55");
}

TEST_F(CueContractTest, TimeOutsAreHeardAlikeFromBothSticks) {
    expectSame(&CueContractTest::timeOuts);
    const Play p = play(Sticks::Drawn, &CueContractTest::timeOuts);
    EXPECT_EQ(heardCount(p.heard, F::CUE_MOVE_TO_TABLE_COMPLETE), 3u) << "every turn's stick arrived";
    EXPECT_EQ(heardCount(p.heard, F::HITTING_BALL), 0u);
    EXPECT_EQ(p.seat1State, 0u);
    EXPECT_EQ(p.seat2State, 0u);
}

TEST_F(CueContractTest, AWaitingOnlineShotIsHeardAlikeFromBothSticks) {
    expectSame(&CueContractTest::waitingOnlineShot);
    const Play p = play(Sticks::Drawn, &CueContractTest::waitingOnlineShot);
    ASSERT_EQ(heardCount(p.heard, F::HITTING_BALL), 1u);
}

}  // namespace
