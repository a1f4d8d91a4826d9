// The real game, started offscreen on the virtual clock, in the trick play scene: a trick of four
// extra rules laid from its layout bytes with the panel, the rule icons and the cross pad, then
// the replay of a one-shot solution that does not finish it, which ends with the result dialog in
// its replay form. Screenshots of both and of the replay under way go to build/screenshots, on the
// PC and the phone in both languages.
#include <gtest/gtest.h>

#include <cstring>

#include "AppTestEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/data/server/TrickServerInfoBody.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/TrickGameOverDialogMediator.h"
#include "billiard/view/game/TrickGameMainMediator.h"

using namespace billiard;
using orvanta::Edition;
using F = VarevedGameFacade;

namespace {

struct Config {
    Edition edition;
    const char* lang;
    const char* tag;
};

void putDouble(std::vector<uint8_t>& out, double v) {
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

struct LayoutBall {
    int number, renderType;
    double x, y;
};

// The byte form the lobby server answers a play with.
std::vector<uint8_t> layoutBytes(const std::vector<LayoutBall>& balls) {
    std::vector<uint8_t> b{static_cast<uint8_t>(balls.size())};
    for (const auto& ball : balls) b.push_back(static_cast<uint8_t>(ball.number));
    for (const auto& ball : balls) b.push_back(static_cast<uint8_t>(ball.renderType));
    for (const auto& ball : balls) {
        putDouble(b, ball.x);
        putDouble(b, ball.y);
    }
    return b;
}

// One shot in the byte form of a bought solution: spin, cue ball, direction, aim point.
std::vector<uint8_t> oneShotBytes(int power, double cx, double cy, double dx, double dy) {
    std::vector<uint8_t> b{1, 0, static_cast<uint8_t>(power)};
    for (double v : {0.0, 0.0, cx, cy, dx, dy, cx + 200 * dx, cy + 200 * dy}) putDouble(b, v);
    return b;
}

class TrickPlayApp : public ::testing::TestWithParam<Config> {
  protected:
    void SetUp() override {
        if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
        run = std::make_unique<AppRun>(std::string("trick-play-") + GetParam().tag);
        run->options.edition = GetParam().edition;
        run->options.systemLanguage = GetParam().lang;
        ASSERT_TRUE(run->start()) << run->why;
        ASSERT_TRUE(run->app->runUntilInteractive());
    }
    void TearDown() override {
        if (run) run->stop();
    }
    bool until(const std::function<bool()>& done, int64_t maxMs = 60000, int64_t frameMs = 50) {
        for (int64_t t = 0; t < maxMs; t += frameMs) {
            if (done()) return true;
            run->app->advance(frameMs, frameMs);
        }
        return done();
    }
    static TrickGameMainMediator* scene() {
        return F::getInstance().retrieveMediatorAs<TrickGameMainMediator>(TrickGameMainMediator::NAME).get();
    }
    static TableMediator* table() {
        return F::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME).get();
    }
    std::string shot(const std::string& what) { return run->app->screenshot(what + "_" + GetParam().tag); }

    std::unique_ptr<AppRun> run;
};

TEST_P(TrickPlayApp, ATrickIsPlayedAndItsSolutionReplayedInThePlayScene) {
    auto record = std::make_shared<TrickServerInfoVo>();
    record->id = 57;
    record->trickType = 3;
    record->shotLimit = 2;
    record->trickShotTitle = "3,2,1";
    record->trickTitle = GameDataUtils::genTrickshotTitle(3, 2, record->trickShotTitle).value_or("");
    record->options = R"({"gb":1,"st":2,"sio":1,"pio":1,"ynm":1})";
    record->userId = "author";
    const auto balls = GameDataUtils::trickTransferBallBinToStr(
        layoutBytes({{0, 1, 200, 190}, {1, 1, 400, 190}, {2, 1, 520, 110}, {15, 3, 520, 280}}));
    ASSERT_TRUE(balls);
    record->ballStr = balls;
    F::getInstance().sendNotification(F::TRICK_START_PLAY, record);
    ASSERT_TRUE(until([] { return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_PLAY; }));
    ASSERT_NE(scene(), nullptr);
    // The first rest gives the free-ball turn: the pad takes the cue ball.
    ASSERT_TRUE(until([] { return scene()->crossTouchable(); })) << "no free-ball turn";
    run->app->advance(1500);  // the cue sticks arrive
    TrickGameInfoComp& panel = scene()->trickGameInfo();
    EXPECT_EQ(panel.shownIconCount(), 4);
    EXPECT_EQ(panel.limitTxt()->text(), "2");
    if (GetParam().edition == Edition::Phone) {
        EXPECT_EQ(panel.titleTxt(), nullptr) << "phones show no title";
    } else {
        ASSERT_NE(panel.titleTxt(), nullptr);
        EXPECT_EQ(panel.titleTxt()->text(), record->trickTitle);
    }
    ASSERT_TRUE(billiard::gameTable().guideBall);
    EXPECT_EQ(billiard::gameTable().guideBall->position().x, 200);
    // A tap on the pad's right arrow moves the cue ball 5 units: along x, or on the phone's turned
    // table down its y.
    ASSERT_TRUE(tapOn(panel.crossSpr()->arrow("right")));
    run->app->advance(200);
    if (GetParam().edition == Edition::Phone) {
        EXPECT_EQ(billiard::gameTable().guideBall->position().y, 185);
    } else {
        EXPECT_EQ(billiard::gameTable().guideBall->position().x, 205);
    }
    const std::string played = shot("trick_play");
    EXPECT_FALSE(played.empty());

    // The solution replay: one shot at ball 1 that leaves the trick unfinished.
    const auto shots = GameDataUtils::trickTransferShotBinToStr(oneShotBytes(40, 200, 190, 1, 0));
    ASSERT_TRUE(shots);
    record->shotsStr = shots;
    F::getInstance().sendNotification(F::TRICK_START_WATCH_REVIEW, record);
    ASSERT_TRUE(until([] {
        auto* t = table();
        return t && t->isMoveTimerRunning() &&
               TrickShotGameDataProxy::proxy()->getTotalHittingBallCount() == 1;
    })) << "the stored shot was not played";
    EXPECT_FALSE(scene()->crossTouchable()) << "no placing in a replay";
    run->app->advance(300);
    EXPECT_FALSE(shot("trick_replay").empty());
    ASSERT_TRUE(until([] {
        auto d = TrickGameOverDialogMediator::mediator();
        return d && d->isShow();
    })) << "the replay did not end";
    auto d = TrickGameOverDialogMediator::mediator();
    EXPECT_TRUE(d->isFromData());
    EXPECT_EQ(d->trickId(), 57);
    run->app->advance(1000);
    EXPECT_FALSE(shot("trick_replay_end").empty());
}

INSTANTIATE_TEST_SUITE_P(Editions, TrickPlayApp,
                         ::testing::Values(Config{Edition::Pc, "en-GB", "pc_en"},
                                           Config{Edition::Pc, "zh-CN", "pc_zh-CN"},
                                           Config{Edition::Phone, "en-GB", "phone_en"},
                                           Config{Edition::Phone, "zh-CN", "phone_zh-CN"}),
                         [](const auto& i) {
                             std::string s = i.param.tag;
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
