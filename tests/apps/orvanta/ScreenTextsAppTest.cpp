// What a new player reads in the running game: against both loopback servers, the detail dialog
// of a drill from the first trick room and its play panel after a shot; started offline, the
// lobby's award box, on the PC and the phone in both languages. Screenshots go to
// build/screenshots.
#include "LoopbackServers.h"
#include "TrickWalks.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/dialog/ChoiceLoginDialogMedaitor.h"
#include "billiard/view/fui/comp/common/TrickRoomItemComp.h"
#include "billiard/view/fui/comp/game/TrickGameInfoComp.h"
#include "billiard/view/fui/dialog/TrickInfoComp.h"

using namespace billiard;
using namespace apptest;
using orvanta::Edition;
using F = VarevedGameFacade;
using namespace std::chrono_literals;

namespace {

struct Config {
    Edition edition;
    const char* lang;
    const char* tag;
};

class ScreenTextsApp : public ::testing::TestWithParam<Config> {
  protected:
    std::string shot(AppRun& run, const std::string& what) {
        return run.app->screenshot(what + "_" + GetParam().tag);
    }
};

// A box's bounds on the stage.
platform::Rect2D onStage(const platform::DisplayObject& o) {
    return o.getBounds(&ProxyGpuStage::instance()->gpu2dMain());
}

// The walk against the servers runs on the PC in English; the detail's texts in every edition and
// language are drawn offscreen by the trick screens' own test.
class TrickTextsApp : public ScreenTextsApp {};

TEST_P(TrickTextsApp, TheTrickDetailAndPanelShowTheirOwnTexts) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    const fs::path root(ORVANTA_SOURCE_DIR);
    Servers servers(std::string("screen-texts-") + GetParam().tag,
                    {"--seed-tricks", (root / "apps/orvanta-lobby/dev-tricks.json").string()});
    ASSERT_TRUE(servers.ready());
    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run(std::string("screen-texts-") + GetParam().tag);
    run.options.edition = GetParam().edition;
    run.options.systemLanguage = GetParam().lang;
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    ASSERT_TRUE(runUntil(run, [] { return ConfigProxy::proxy() && ConfigProxy::proxy()->isLogin(); }))
        << servers.callLog();
    // The phone edition asks a guest how to log in (at start, or later over the lobby); the
    // person plays on as the guest.
    auto playAsGuest = [&run] {
        auto c = ChoiceLoginDialogMedaitor::mediator();
        if (!c || !c->isShow()) return;
        run.app->advance(600);
        tapOn(c->view()->guestBt());
        run.app->advance(100);
    };
    if (GetParam().edition == Edition::Phone)
        runUntil(
            run,
            [] {
                auto c = ChoiceLoginDialogMedaitor::mediator();
                return c && c->isShow();
            },
            3s);
    playAsGuest();
    closeDailyAward(run);

    // On a loaded machine a call can be lost with its connection: the list then shows a notice
    // and no rows, and a person closes it and taps the room again.
    std::string why;
    bool opened = false;
    for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
        playAsGuest();
        opened = openTrickRoom(run, "200101", &why);
        if (!opened)
            if (auto l = TrickListMediator::mediator(); l && l->isShow()) l->unShowNow();
    }
    ASSERT_TRUE(opened) << why << "\n" << servers.callLog();
    // A drill of more than one shot with the cue ball free, so that a shot that misses leaves
    // shots over; the first page has one, else a person pages on.
    auto drill = [](const TrickServerInfoVo& r) {
        return r.shotLimit >= 2 && r.options.find(R"("gb":2)") == std::string::npos;
    };
    auto list = TrickListMediator::mediator();
    int row = -1;
    for (size_t i = 0; i < list->currList().size() && row < 0; ++i)
        if (list->currList()[i] && drill(*list->currList()[i])) row = static_cast<int>(i);
    if (row < 0) row = findTrickRow(run, drill, &why);
    ASSERT_GE(row, 0) << why;
    const int32_t shots = list->currList()[static_cast<size_t>(row)]->shotLimit;
    // A tap that the list did not take (it was still settling) is given again, as a person would.
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        run.app->advance(300);
        playAsGuest();
        ASSERT_TRUE(tapOn(list->listView()->item(row)));
        shown = runUntil(
            run, [] { return detailShown(); }, 10s);
    }
    ASSERT_TRUE(shown) << "open: " << MainMediator::mediator()->openDialogNames() << "\n"
                       << servers.callLog();
    run.app->advance(600);
    EXPECT_FALSE(shot(run, "texts_trick_detail").empty());
    UdTrickPlay* detail = TrickPlayDialogMediator::mediator()->playView();
    // The long generated title stays on its background, clear of its caption and the tag.
    TrickInfoComp* title = detail->info(UdTrickPlay::TITLE);
    ASSERT_FALSE(title->valueLab()->text().empty());
    const auto value = onStage(*title->valueLab()), caption = onStage(*title->captionLab());
    const auto tag = onStage(*detail->finishTag());
    EXPECT_GE(value.x, caption.x + caption.width - 1) << "the title runs over its caption";
    EXPECT_LE(value.x + value.width, tag.x + 1) << "the title runs under the finish tag";
    // No extra rules: the rules box says so without the task list's text.
    ASSERT_TRUE(detail->noRuleLab()->visible());
    EXPECT_EQ(detail->noRuleLab()->text(), UdTrickPlay::NO_RULE_TEXT);
    EXPECT_NE(detail->noRuleLab()->text(), S::taskValNone());

    ASSERT_TRUE(playFromDetail(run));
    TrickGameInfoComp& panel = trickScene()->trickGameInfo();
    EXPECT_EQ(panel.limitTxt()->text(), std::to_string(shots));
    // A soft shot away from the 8-ball: the attempt goes on with one shot fewer.
    ASSERT_TRUE(strike(run, Stroke{120, 120, 0, 1, 6}));
    ASSERT_TRUE(runUntil(run, [&] { return panel.limitTxt()->text() == std::to_string(shots - 1); }))
        << "shots left: " << panel.limitTxt()->text();
    EXPECT_FALSE(resultShown());
    run.app->advance(300);
    EXPECT_FALSE(shot(run, "texts_trick_play_second_shot").empty());
    transport->http.detach();
}

// Started without a connection, the lobby's award box says that collecting needs one, instead of
// a countdown at 00:00:00 for an award that cannot come.
TEST_P(ScreenTextsApp, OfflineTheAwardBoxSaysCollectingNeedsAConnection) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    AppRun run(std::string("screen-texts-offline-") + GetParam().tag);
    run.options.edition = GetParam().edition;
    run.options.systemLanguage = GetParam().lang;
    AnsweringReachability offline{false};
    run.options.reachability = &offline;
    ASSERT_TRUE(run.start()) << run.why;
    ASSERT_TRUE(untilInteractive(run));
    for (int t = 0; t < 20000 && MainMediator::currScene() != MainMediator::LOBBY; t += 50)
        run.app->advance(50);
    ASSERT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
    run.app->advance(1000);
    ASSERT_FALSE(ConfigProxy::proxy()->isLogin());
    AwardInfo* box = LobbyMediator::mediator()->uiLobby()->awardInfo();
    EXPECT_EQ(box->summaryLabel()->text(), S::topTipsChkAwdNeedInternet());
    EXPECT_TRUE(box->summaryLabel()->visible());
    EXPECT_FALSE(box->timeLabel()->visible()) << "no countdown";
    EXPECT_FALSE(box->isCollectFace());
    // The tip stays inside the box.
    const auto tip = onStage(*box->summaryLabel()), frame = onStage(*box);
    EXPECT_LE(tip.x + tip.width, frame.x + frame.width + 1);
    EXPECT_FALSE(shot(run, "texts_lobby_offline").empty());
}

INSTANTIATE_TEST_SUITE_P(Editions, TrickTextsApp, ::testing::Values(Config{Edition::Pc, "en-GB", "pc_en"}),
                         [](const auto& i) { return std::string(i.param.tag); });

INSTANTIATE_TEST_SUITE_P(Editions, ScreenTextsApp,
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
