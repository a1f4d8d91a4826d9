// The real game, started offscreen on the virtual clock with a fresh data folder, replays a
// recorded online match through its watch command: the replay scene opens with both seats, plays
// every recorded stroke on the live table, and the review-over dialog opens at the end over the
// final layout, which equals the headless re-simulation of the same review byte for byte. A clip
// of the review then plays with its one seat and caption. Screenshots of the scene (whole game,
// paused, a clip) and of the review-over dialog go to build/screenshots.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "AppTestEnv.h"
#include "ReviewWalks.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/controller/game/NoteRecorder.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/game/ReviewWatchGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewUtils.h"
#include "billiard/view/Gpu2DGameBg.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/ReviewOverDialogMediator.h"
#include "billiard/view/dialog/ReviewsClipsMediator.h"
#include "billiard/view/game/WatchReviewGameMainMediator.h"
#include "platform/sdk/StageAdvertSdk.h"

using namespace billiard;
using F = VarevedGameFacade;
using apptest::liveBallsStr;

namespace {

F& facade() {
    return F::getInstance();
}

nlohmann::json fixture(const std::string& name) {
    std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/tests/fixtures/review/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return nlohmann::json::parse(ss.str());
}

class ReviewReplayApp : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
        configure();
        ASSERT_TRUE(run.start()) << run.why;
        ASSERT_TRUE(run.app->runUntilInteractive());
        recorder = std::make_shared<NoteRecorder>(
            std::vector<std::string>{F::GAME_OVER, F::START_HITTING_BALL_WITH_VO,
                                     F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY},
            "ReviewReplayProbe");
        facade().registerMediator(recorder);
        run.app->advance(100);
    }
    // The edition and language of the run, before it starts.
    virtual void configure() {}
    void TearDown() override {
        if (recorder) facade().removeMediator("ReviewReplayProbe");
        run.stop();
    }
    bool until(const std::function<bool()>& done, std::int64_t maxMs, std::int64_t frameMs = 32) {
        for (std::int64_t t = 0; t < maxMs; t += frameMs) {
            if (done()) return true;
            run.app->advance(frameMs, frameMs);
        }
        return done();
    }
    // A recorded review of the own player, held in the full-review cache as the lists leave it.
    std::shared_ptr<GameReviewFullVo> cacheReview(uint32_t id) {
        auto d = apptest::cacheOwnReview(id);
        EXPECT_TRUE(d);
        return d;
    }
    static WatchReviewGameMainMediator* scene() {
        return facade()
            .retrieveMediatorAs<WatchReviewGameMainMediator>(WatchReviewGameMainMediator::NAME)
            .get();
    }
    static bool overShown() {
        auto d = ReviewOverDialogMediator::mediator();
        return d && d->isShow();
    }

    AppRun run{"review-replay"};
    std::shared_ptr<NoteRecorder> recorder;
};

TEST_F(ReviewReplayApp, TheWholeGameReplaysToTheResimulatedLayoutAndAClipPlaysAlone) {
    const auto expected = fixture("review_expected.json");
    cacheReview(57);
    facade().sendNotification(F::REVIEW_START_WATCH_GAME_REVIEW, std::string("57"));
    ASSERT_TRUE(until(
        [] { return MainMediator::currScene() == MainMediator::GAMEMAIN_WATCH_REVIEW && scene(); }, 5000));
    WatchReviewGameMainMediator* s = scene();
    UiWatchReview& v = s->uiWatchReview();
    EXPECT_TRUE(v.oppo()->visible());
    EXPECT_EQ(v.oppoNameLab()->text(), "Rival");
    EXPECT_TRUE(v.gotoBt()->visible());
    EXPECT_FALSE(v.watchOrigionBt()->visible());

    // A few strokes in: the scene as it plays, then paused.
    ASSERT_TRUE(until([this] { return recorder->count(F::START_HITTING_BALL_WITH_VO) >= 3; }, 120000));
    run.app->advance(600);
    EXPECT_FALSE(run.app->screenshot("review_app_whole_game").empty());
    s->onPause();
    run.app->advance(2000);
    EXPECT_EQ(v.pauseBt()->label(), S::resumeBt());
    EXPECT_FALSE(run.app->screenshot("review_app_paused").empty());
    const size_t shows = recorder->count(F::START_HITTING_BALL_WITH_VO);
    run.app->advance(5000);
    EXPECT_EQ(recorder->count(F::START_HITTING_BALL_WITH_VO), shows) << "nothing is struck while paused";
    s->onPause();

    // To the end: the review-over dialog over the final layout.
    ASSERT_TRUE(until(overShown, 600000, 50));
    EXPECT_EQ(recorder->count(F::GAME_OVER), 1u);
    EXPECT_EQ(liveBallsStr(), expected["finalBallsStr"].get<std::string>());
    run.app->advance(1000);
    EXPECT_FALSE(run.app->screenshot("review_app_over").empty());

    // A resume from a dialog closed over it strikes nothing again.
    const size_t after = recorder->count(F::START_HITTING_BALL_WITH_VO);
    facade().sendNotification(F::REVIEW_PAUSE);
    facade().sendNotification(F::REVIEW_RESUME);
    run.app->advance(3000);
    EXPECT_EQ(recorder->count(F::START_HITTING_BALL_WITH_VO), after);

    // Its first clip, from the dialog's own request text.
    const auto& clip = expected["clips"][0];
    facade().sendNotification(F::REVIEW_START_WATCH_GAME_REVIEW,
                              "57," + std::to_string(clip["id"].get<int>()));
    // Laid out at once, before its first stroke: the rest before the clip's first shot.
    EXPECT_EQ(liveBallsStr(), clip["startBallsStr"].get<std::string>());
    EXPECT_FALSE(overShown());
    run.app->advance(1200);
    EXPECT_FALSE(v.oppo()->visible());
    EXPECT_FALSE(v.titleLab()->text().empty());
    EXPECT_FALSE(run.app->screenshot("review_app_clip").empty());
    ASSERT_TRUE(until(overShown, 300000, 50));
    EXPECT_EQ(recorder->count(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), 0u);
}

}  // namespace

namespace {

struct Screen {
    orvanta::Edition edition;
    const char* lang;
    const char* tag;
};

size_t colours(const platform::PixelImage& img) {
    std::set<uint32_t> seen;
    for (int y = 0; y < img.height; y += 7)
        for (int x = 0; x < img.width; x += 7) seen.insert(img.pixel(x, y) & 0xF0F0F0);
    return seen.size();
}

// The replay scene and its dialogs over the live table on the PC, pad and phone screens, in both
// languages: the whole game, paused, the clips dialog over it, a clip, and the review-over dialog
// before and after the review is shared.
class ReviewReplayScreensApp : public ReviewReplayApp, public ::testing::WithParamInterface<Screen> {
  protected:
    void configure() override {
        run.options.edition = GetParam().edition;
        run.options.systemLanguage = GetParam().lang;
    }
    void shot(const std::string& what) {
        const std::string name = "review_app_" + what + "_" + GetParam().tag;
        EXPECT_FALSE(run.app->screenshot(name).empty()) << name;
        EXPECT_GT(colours(run.app->frame()), 20u) << name;
    }
    // The phone's controls at the bottom lie clear of the advert banner the game shows there; the
    // pad's lie clear of it and of the table picture, rails and pockets included; the PC's (and
    // the pad's) link stays inside its own box, clear of its copy button.
    void expectControlsInTheOpen(UiWatchReview& v) {
        std::vector<std::pair<const char*, platform::DisplayObject*>> parts = {
            {"pause", v.pauseBt()},
            {"replay", v.replayeBt()},
            {"share", v.shareBt()},
            {"go to clips", v.gotoBt()},
            {"whole game", v.watchOrigionBt()},
            {"strokes left", v.leftShotsBox()}};
        if (GetParam().edition == orvanta::Edition::Pad) {
            for (auto [what, o] : std::initializer_list<std::pair<const char*, platform::DisplayObject*>>{
                     {"to lobby", v.toLobbyBt()}, {"my reviews", v.myReviewsBt()}, {"copy", v.copyBt()}})
                parts.emplace_back(what, o);
            auto* ads = run.app->adverts();
            ASSERT_TRUE(ads);
            const auto banner = ads->bannerRect();
            ASSERT_GT(banner.height, 0) << "no banner laid out";
            const auto table =
                ProxyGpuStage::instance()->gpu2dGameBgRoot()->tablePicture()->getBounds(nullptr);
            for (const auto& [what, o] : parts) {
                if (!v.placed(o->name()) || !o->visible()) continue;
                const auto b = o->getBounds(nullptr);
                EXPECT_LE(b.bottom(), banner.y + 0.5) << what << " lies under the banner";
                EXPECT_TRUE(b.bottom() <= table.y + 0.5 || b.y >= table.bottom() - 0.5 ||
                            b.right() <= table.x + 0.5 || b.x >= table.right() - 0.5)
                    << what << " lies over the table at " << b.x << "," << b.y << " " << b.width << "x"
                    << b.height;
                EXPECT_GE(b.height, 24) << what << " is drawn too small to tap";
            }
        }
        if (GetParam().edition == orvanta::Edition::Phone) {
            auto* ads = run.app->adverts();
            ASSERT_TRUE(ads);
            const auto banner = ads->bannerRect();
            ASSERT_GT(banner.height, 0) << "no banner laid out";
            for (const auto& [what, o] : parts) {
                if (!v.placed(o->name()) || !o->visible()) continue;
                const auto b = o->getBounds(nullptr);
                EXPECT_LE(b.bottom(), banner.y + 0.5) << what << " lies under the banner";
            }
        } else {
            const auto link = v.urlLab()->getBounds(nullptr), copy = v.copyBt()->getBounds(nullptr);
            EXPECT_LE(link.right(), copy.x) << "the link's box runs under the copy button";
            // Drawn at most as wide as its box, smaller or cut.
            EXPECT_TRUE(v.urlLab()->mask()) << "the link is not cut at its box";
        }
    }
};

TEST_P(ReviewReplayScreensApp, TheSceneAndItsDialogs) {
    cacheReview(57);
    facade().sendNotification(F::REVIEW_START_WATCH_GAME_REVIEW, std::string("57"));
    ASSERT_TRUE(until(
        [] { return MainMediator::currScene() == MainMediator::GAMEMAIN_WATCH_REVIEW && scene(); }, 5000));
    WatchReviewGameMainMediator* s = scene();
    UiWatchReview& v = s->uiWatchReview();
    ASSERT_TRUE(until([this] { return recorder->count(F::START_HITTING_BALL_WITH_VO) >= 3; }, 120000));
    run.app->advance(600);
    EXPECT_TRUE(v.self()->visible());
    EXPECT_TRUE(v.oppo()->visible());
    shot("whole_game");
    expectControlsInTheOpen(v);
    s->onPause();
    run.app->advance(2000);
    EXPECT_EQ(v.pauseBt()->label(), S::resumeBt());
    shot("paused");

    // The clips of the game being watched, over the paused scene; its first clip from there.
    ASSERT_TRUE(tapOn(v.gotoBt()));
    auto clips = ReviewsClipsMediator::mediator();
    ASSERT_TRUE(clips && clips->isShow());
    ASSERT_FALSE(clips->shown().clips.empty());
    run.app->advance(600);
    shot("clips");
    ASSERT_TRUE(tapOnRadio(clips->view()->items(1)->item()));
    ASSERT_TRUE(tapOn(clips->view()->watchBt()));
    run.app->advance(1200);
    EXPECT_FALSE(v.oppo()->visible());
    EXPECT_EQ(v.titleLab()->text(), clips->shown().clips[0].caption);
    shot("clip");

    ASSERT_TRUE(until(overShown, 300000, 50));
    run.app->advance(1000);
    auto over = ReviewOverDialogMediator::mediator();
    EXPECT_EQ(over->overView()->urlLab()->text(), S::strReviewUrlTips());
    shot("over");
    // The share command's answer: the link to copy.
    facade().sendNotification(F::REVIEW_UPDATE_SHARED_ID, uint32_t(120));
    run.app->advance(300);
    const std::string link = over->overView()->urlLab()->text();
    EXPECT_EQ(link.substr(link.size() - 5), "?r120") << link;
    shot("over_shared");
}

INSTANTIATE_TEST_SUITE_P(Screens, ReviewReplayScreensApp,
                         ::testing::Values(Screen{orvanta::Edition::Pc, "en-GB", "pc_en"},
                                           Screen{orvanta::Edition::Pc, "zh_CN.UTF-8", "pc_zh-CN"},
                                           Screen{orvanta::Edition::Pad, "en-GB", "pad_en"},
                                           Screen{orvanta::Edition::Pad, "zh_CN.UTF-8", "pad_zh-CN"},
                                           Screen{orvanta::Edition::Phone, "en-GB", "phone_en"},
                                           Screen{orvanta::Edition::Phone, "zh_CN.UTF-8", "phone_zh-CN"}),
                         [](const ::testing::TestParamInfo<Screen>& i) {
                             std::string n = i.param.tag;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
