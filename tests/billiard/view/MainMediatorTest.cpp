/*
 * Checks how the main mediator switches scenes, guards addresses, places web views and forwards
 * errors, and how the loading screen fills, covers the stage and goes away. Two fixtures build on
 * DialogEnv: one replaces the scenes with fakes that write to a shared log, the other registers a
 * loading mediator on a bare sprite. The tests send facade notifications, then read the log, the
 * display tree or a probe that collects what was sent in answer. Several hooks are static, so they
 * are set before use, and those that refer to a test's locals are cleared before it ends.
 */
#include "billiard/model/data/client/MoveErrorVo.h"
#include "billiard/model/game/GAActionVo.h"
#include "billiard/view/LoadingMediator.h"
#include "billiard/view/dialog/DialogUtils.h"
#include "billiard/view/dialog/TopTipsVo.h"
#include "common/event/BaseEvent.h"
#include "common/event/CollisionErrorData.h"
#include "common/event/EventCenter.h"
#include "common/utils/GlobeConfigUtils.h"
#include "common/utils/ScreenUtils.h"
#include "dialog/DialogEnv.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

using namespace billiard;
using F = VarevedGameFacade;

namespace {

// Points at a vector owned by the running test or its fixture. FakeScene writes through it without
// a null check, so it has to be set before a fake scene is readied or cleared.
std::vector<std::string>* g_log = nullptr;

// Has an empty sprite as its view and records each ready() and clear() under its mediator name.
// Because both write to one log, the tests can compare the order of calls across different scenes.
class FakeScene : public ISceneMediator {
  public:
    FakeScene(std::string name, bool game)
        : ISceneMediator(std::move(name)), _game(game), _view(std::make_shared<platform::Sprite>()) {}
    // Adds " table" if the table mediator is registered at this moment. The expected logs below
    // have no such suffix, even for game scenes, so they also pin down that the table is
    // registered after ready() and that the previous game scene's table is gone by then.
    void ready() override {
        g_log->push_back("ready " + getMediatorName() +
                         (VarevedGameFacade::getInstance().hasMediator("TableMediator") ? " table" : ""));
    }
    void clear() override { g_log->push_back("clear " + getMediatorName()); }
    platform::DisplayContainerPtr view() const override { return _view; }
    bool isGameScene() const override { return _game; }

  private:
    bool _game;
    platform::DisplayContainerPtr _view;
};

// Fixture with a fake factory for six scenes. The factories and the start offset are installed
// before the base setup runs, so whatever that builds already finds them.
class Scenes : public DialogEnv {
  protected:
    void SetUp() override {
        g_log = &log;
        MainMediator::xStartSource = [] { return 40.f; };
        // Pairs each scene key with the mediator name its fake carries. The tests switch by the
        // key and look the result up in the facade by the name.
        const std::pair<const char*, const char*> scenes[] = {
            {MainMediator::LOBBY, "LobbyMediator"},
            {MainMediator::GAMEMAIN_NORMAL, "NormalGameMainMediator"},
            {MainMediator::GAMEMAIN_TIME, "TimeModeGameMainMediator"},
            {MainMediator::GAMEMAIN_WATCH_REVIEW, "WatchReviewGameMainMediator"},
            {MainMediator::GAMEMAIN_TRICKSHOT_EDIT, "EditTrickMediator"},
            {MainMediator::GAMEMAIN_TRICKSHOT_PLAY, "TrickGameMainMediator"}};
        for (auto& [scene, med] : scenes) {
            // The factory outlives this loop, so it captures its own string copies. Structured
            // bindings could not be captured directly before C++20 either.
            std::string s = scene, m = med;
            MainMediator::sceneFactories()[s] = [s, m] {
                // s is a std::string, so this compares the text and not two pointers. Of the six
                // scenes, the lobby alone is not a game scene.
                return std::make_shared<FakeScene>(m, s != MainMediator::LOBBY);
            };
        }
        DialogEnv::SetUp();
    }
    // The log pointer is dropped last, so a clear() made during the base teardown would still find
    // a live vector.
    void TearDown() override {
        MainMediator::xStartSource = {};
        DialogEnv::TearDown();
        g_log = nullptr;
    }
    void go(const std::string& s) { send(F::CHANGE_SCENE, s); }
    bool table() const { return facade().hasMediator("TableMediator"); }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(Scenes, EightLayersInOrder) {
    auto& root = *main->view();
    ASSERT_EQ(root.numChildren(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(root.getChildAt(i)->name(), MainMediator::layerNames()[static_cast<size_t>(i)]);
    EXPECT_EQ(MainMediator::layerNames().front(), "_layerGame");
    // A lookup of something that is not a child answers -1 and does not fail.
    EXPECT_EQ(main->layer("_layerDialog")->getChildIndex(nullptr), -1);
    EXPECT_EQ(main->topTips().parent(), main->layer("_layerTopTips"));
    EXPECT_FLOAT_EQ(main->topTips().x(), 640);
    // The main mediator holds its table mediator from the start, but registers it with the facade
    // only on entering a game scene, hence the false on the next check.
    EXPECT_NE(main->tableMediator(), nullptr);
    EXPECT_FALSE(table());
}

// Walks lobby, lobby again, normal game, trick shot play and lobby, checking at each step which
// mediator is registered and which layer holds the view.
TEST_F(Scenes, SwitchingRegistersTheTableOnlyInGameScenes) {
    main->showLoginBg();
    EXPECT_TRUE(main->hasLoginBg());
    // No scene has been entered yet, and that state counts as loading.
    EXPECT_TRUE(MainMediator::inLoadingScene());
    go(MainMediator::LOBBY);
    EXPECT_FALSE(main->hasLoginBg());  // the first switch drops the log-in picture and clears nothing
    EXPECT_EQ(log, std::vector<std::string>{"ready LobbyMediator"});
    EXPECT_TRUE(facade().hasMediator("LobbyMediator"));
    EXPECT_EQ(main->layer("_layerLobby")->numChildren(), 1);
    // Asking for the current scene again is logged and otherwise ignored: the fake log keeps its
    // single entry, so the lobby is neither cleared nor readied a second time.
    go(MainMediator::LOBBY);
    EXPECT_TRUE(logged("changeScene repeat LOBBY"));
    EXPECT_EQ(log.size(), 1u);

    go(MainMediator::GAMEMAIN_NORMAL);
    EXPECT_TRUE(table());
    // Leaving a scene removes both its mediator and its view, so the lobby layer is empty while
    // the game layer gets exactly one child.
    EXPECT_FALSE(facade().hasMediator("LobbyMediator"));
    EXPECT_EQ(main->layer("_layerLobby")->numChildren(), 0);
    EXPECT_EQ(main->layer("_layerGame")->numChildren(), 1);
    // This goes from one game scene to another. The table is registered again afterwards, although
    // the log shows it was absent when the new scene was readied.
    go(MainMediator::GAMEMAIN_TRICKSHOT_PLAY);
    EXPECT_TRUE(table());
    EXPECT_TRUE(MainMediator::inTrickScene());
    EXPECT_FLOAT_EQ(main->layer("_layerGame")->getChildAt(0)->x(),
                    40);  // the trick views sit at the start offset
    go(MainMediator::LOBBY);
    EXPECT_FALSE(table());
    // Each clear comes before the ready of the next scene, so two scenes are not active together.
    // The repeated lobby request leaves no trace here.
    EXPECT_EQ(log, (std::vector<std::string>{"ready LobbyMediator", "clear LobbyMediator",
                                             "ready NormalGameMainMediator", "clear NormalGameMainMediator",
                                             "ready TrickGameMainMediator", "clear TrickGameMainMediator",
                                             "ready LobbyMediator"}));
    // An unknown key leaves the current scene as it was.
    go("NOT_A_SCENE");
    EXPECT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
}

// Leaving the editor also takes down a play scene mediator, while leaving another scene does not
// touch it.
TEST_F(Scenes, LeavingTheEditorAlsoClearsAStillRegisteredPlayScene) {
    go(MainMediator::GAMEMAIN_TRICKSHOT_EDIT);
    EXPECT_TRUE(main->hasScene(MainMediator::GAMEMAIN_TRICKSHOT_EDIT));
    // A mediator of the play scene left over beside the editor's.
    auto play = std::make_shared<FakeScene>("TrickGameMainMediator", true);
    // Registered straight with the facade and not through a scene change, so the main mediator
    // still regards the editor as the current scene.
    facade().registerMediator(play);
    // Drops the entries made so far, so the comparison below sees the last switch alone.
    log.clear();
    go(MainMediator::LOBBY);
    EXPECT_FALSE(facade().hasMediator("TrickGameMainMediator"));
    EXPECT_FALSE(facade().hasMediator("EditTrickMediator"));
    // The editor is cleared first, then the leftover, and both before the lobby is readied.
    EXPECT_EQ(log, (std::vector<std::string>{"clear EditTrickMediator", "clear TrickGameMainMediator",
                                             "ready LobbyMediator"}));
    // Other scenes leave it alone.
    go(MainMediator::GAMEMAIN_NORMAL);
    facade().registerMediator(play);
    go(MainMediator::LOBBY);
    EXPECT_TRUE(facade().hasMediator("TrickGameMainMediator"));
}

// Runs through the six scenes in one go, so each answer must also change correctly from that of
// the scene before. The two trick shot scenes count as game scenes as well.
TEST_F(Scenes, SceneQueries) {
    struct Case {
        const char* scene;
        bool game, trick;
    };
    const Case cases[] = {{MainMediator::LOBBY, false, false},
                          {MainMediator::GAMEMAIN_NORMAL, true, false},
                          {MainMediator::GAMEMAIN_TIME, true, false},
                          {MainMediator::GAMEMAIN_WATCH_REVIEW, true, false},
                          {MainMediator::GAMEMAIN_TRICKSHOT_EDIT, true, true},
                          {MainMediator::GAMEMAIN_TRICKSHOT_PLAY, true, true}};
    // Before the first switch both queries answer false.
    EXPECT_FALSE(MainMediator::inGameScene());
    EXPECT_FALSE(MainMediator::inTrickScene());
    for (const auto& c : cases) {
        go(c.scene);
        EXPECT_EQ(MainMediator::inGameScene(), c.game) << c.scene;
        EXPECT_EQ(MainMediator::inTrickScene(), c.trick) << c.scene;
        EXPECT_FALSE(MainMediator::inLoadingScene());
    }
}

// A plain scene change leaves an open dialog in place. The close-all notification removes it and
// also performs the switch to the lobby itself.
TEST_F(Scenes, OpenDialogsStayAcrossASwitchAndCloseAllReturnsToTheLobby) {
    go(MainMediator::GAMEMAIN_NORMAL);
    DialogUtils::showSystemInfo("hello", true, true);
    go(MainMediator::GAMEMAIN_TIME);
    EXPECT_TRUE(main->isShowDialog());
    send(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    EXPECT_FALSE(main->isShowDialog());
    EXPECT_EQ(MainMediator::currScene(), MainMediator::LOBBY);
}

TEST_F(Scenes, OnlyWebAndStoreAddressesAreOpened) {
    std::vector<std::string> opened;
    // The opener refers to the local vector, which is why it is reset at the end of the test.
    MainMediator::urlOpener = [&](const std::string& u) { opened.push_back(u); };
    for (const char* u : {"https://orvanta.example/help", "http://a.b", "market://details?id=x",
                          "itms-apps://itunes.apple.com/app", "javascript:alert(1)", "file:///etc/passwd",
                          "HTTPS://UPPER.case", "https://", "ftp://x"}) {
        send(F::OPEN_TO_LOCATION, std::string(u));
    }
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://orvanta.example/help", "http://a.b", "market://details?id=x",
                                        "itms-apps://itunes.apple.com/app", "HTTPS://UPPER.case"}));
    EXPECT_TRUE(logged("OPEN_TO_LOCATION refused javascript:alert(1)"));
    MainMediator::urlOpener = {};
}

TEST_F(Scenes, WebViewsGoAboveTheGpuStage) {
    platform::Sprite native;
    // The static pointer is set to a sprite on this test's stack, so it must be null again before
    // the function returns.
    MainMediator::nativeStage = &native;
    auto web = std::make_shared<platform::Sprite>();
    send(F::M_SHOW_WEB_VIEW, platform::DisplayContainerPtr(web));
    // The view hangs on the native stage itself and not on one of the main mediator's layers.
    // Hiding it detaches it completely.
    EXPECT_EQ(web->parent(), &native);
    send(F::M_UNSHOW_WEB_VIEW, platform::DisplayContainerPtr(web));
    EXPECT_EQ(web->parent(), nullptr);
    MainMediator::nativeStage = nullptr;
}

// An error raised on the common event centre reaches the facade as a notification with a different
// body type. The answer is checked directly after the dispatch, so the conversion must happen
// within that call.
TEST_F(Scenes, CollisionErrorsBecomeBigGameErrors) {
    auto p = probe({F::BIG_GAME_ERROR});
    common::EventCenter::eventCenter().dispatchEvent(
        common::BaseEvent(common::BaseEvent::COLLISION_ERROR, common::CollisionErrorData{3, "balls", true}));
    // A fatal check, since the next line indexes bodies[0]. The any_cast throws, and so fails the
    // test, if the body has another type.
    ASSERT_EQ(p->seen.size(), 1u);
    auto vo = std::any_cast<MoveErrorVo>(p->bodies[0]);
    EXPECT_EQ(vo.type, 3);
    EXPECT_TRUE(vo.exitGame);
}

TEST_F(Scenes, TheOutOfCoinsDialogIsReportedWithItsPositionAndTheCoins) {
    // The coin count is read through this source, so the 35 set here must come back as the value
    // of the tracked action.
    DialogUtils::sources().coinsSource = [] { return 35; };
    auto p = probe({F::TRACKER_ACTION});
    send(F::SHOW_BREAK_DIALOG, std::string("GameOver_100101"));
    ASSERT_EQ(p->seen.size(), 1u);
    auto vo = std::any_cast<GAActionVo>(p->bodies[0]);
    EXPECT_EQ(vo.action, "break");
    EXPECT_EQ(vo.label, "GameOver_100101");
    EXPECT_EQ(vo.value, 35);
    DialogUtils::sources().coinsSource = {};
}

namespace {
// Fixture for the loading screen. The mediator gets a raw pointer to root, and since members are
// destroyed in reverse order, the fixture's reference to lm goes before the sprite does.
class Loading : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        root = std::make_shared<platform::Sprite>();
        lm = std::make_shared<LoadingMediator>(root.get());
        facade().registerMediator(lm);
    }
    std::shared_ptr<platform::Sprite> root;
    std::shared_ptr<LoadingMediator> lm;
};
}  // namespace

// Feeds percentages through the static entry point and reads the registered mediator's bar. A
// lower value is ignored: after 66 the 40 leaves 66 showing, and 72 moves it on.
TEST_F(Loading, TheBarOnlyMovesForward) {
    ASSERT_NE(lm->progress(), nullptr);
    EXPECT_EQ(root->getChildByName("load"), lm->clip().get());
    const uint32_t sent[] = {3, 6, 9, 30, 66, 40, 72, 90};
    const uint32_t shown[] = {3, 6, 9, 30, 66, 66, 72, 90};
    for (size_t i = 0; i < 8; ++i) {
        LoadingMediator::updateLoadingPercent(sent[i]);
        EXPECT_EQ(lm->progress()->value(), shown[i]);
    }
    // Values above 100 are capped, so 120 shows as 100, with the bar part at its full length.
    LoadingMediator::updateLoadingPercent(120);
    EXPECT_EQ(lm->progress()->value(), 100u);
    auto* bar = dynamic_cast<platform::DisplayContainer*>(lm->clip()->getChildByName("progressSp"));
    auto* num = dynamic_cast<platform::TextField*>(bar->getChildByName("numberTxt"));
    EXPECT_EQ(num->text(), "100 %");
    EXPECT_FLOAT_EQ(bar->getChildByName("proSp")->width(), lm->progress()->fullLength());
}

// The pad clip on pads and on the desktop edition (which sets no mobile configuration), else
// the phone clip; either spans the stage width.
TEST_F(Loading, PadOrPhoneClip) {
    struct Case {
        bool mobilePad, pcVer;
        double screenW, screenH;
        int os;
        float design;
    };
    const Case cases[] = {
        {false, true, 960, 720, common::ScreenUtils::CLIENT_OS_PC, 1024},
        {true, false, 1024, 768, common::ScreenUtils::CLIENT_OS_ANDROID, 1024},
        {false, false, 720, 1280, common::ScreenUtils::CLIENT_OS_ANDROID, 320},
        {false, false, 1280, 720, common::ScreenUtils::CLIENT_OS_PC, 320},  // not the desktop edition
    };
    for (const Case& c : cases) {
        // Screen, edition, stage size and device class are all set before the mediator is built,
        // because its clip and scale are read straight after construction.
        common::ScreenUtils::initScreen(c.screenW, c.screenH, 96, c.os);
        CC::setIsPcVer(c.pcVer);
        CC::setSTAGE_WIDTH(common::ScreenUtils::realScreenWidth());
        CC::setSTAGE_HEIGHT(common::ScreenUtils::realScreenHeight());
        common::GlobeConfig device;  // this case's device class
        if (c.mobilePad) common::GlobeConfigUtils::initMobileSet(true, 1, 12, 1, "Pad", {}, "Pad", 0, 0, 1);
        platform::Sprite host;
        LoadingMediator m(&host);
        auto* pic = m.clip()->getChildByName("bgPic");
        ASSERT_NE(pic, nullptr);
        EXPECT_FLOAT_EQ(pic->width(), c.design) << c.screenW << "x" << c.screenH;
        // The picture's design width times the clip's scale must give the stage width. For a stage
        // 720 wide, the 320 wide phone picture needs a scale of 720 / 320 = 2.25.
        EXPECT_NEAR(pic->width() * m.clip()->scaleX(), CC::STAGE_WIDTH(), 0.01);
    }
}

// The screen hides the whole stage, the desktop window's sides beside its game area included,
// for as long as nothing lies over it and it is shown at full opacity; each change of what it
// shows counts.
TEST_F(Loading, TheScreenHidesTheWholeStageAndCountsItsChanges) {
    struct Case {
        bool pcVer;
        double screenW, screenH;
        int os;
        float stageW, stageH, rootX;
    };
    // In the desktop case the 960 wide game area sits centred in a 1280 wide window, so rootX is
    // (1280 - 960) / 2 = 160. The screen must then also cover the 160 to the left of its parent's
    // origin.
    const Case cases[] = {
        {true, 960, 720, common::ScreenUtils::CLIENT_OS_PC, 1280, 720, 160},
        {false, 720, 1280, common::ScreenUtils::CLIENT_OS_ANDROID, 720, 1280, 0},
    };
    for (const Case& c : cases) {
        common::ScreenUtils::initScreen(c.screenW, c.screenH, 96, c.os);
        CC::setIsPcVer(c.pcVer);
        CC::setSTAGE_WIDTH(common::ScreenUtils::realScreenWidth());
        CC::setSTAGE_HEIGHT(common::ScreenUtils::realScreenHeight());
        common::GlobeConfig device;
        platform::Stage stage(c.stageW, c.stageH);
        auto host = std::make_shared<platform::Sprite>();
        host->setX(c.rootX);
        stage.addChild(host);
        host->addChild(std::make_shared<platform::Quad>(c.stageW, c.stageH, 0xFF0000));  // under it
        LoadingMediator m(host.get());
        const std::string what = std::to_string(int(c.stageW)) + "x" + std::to_string(int(c.stageH));
        EXPECT_TRUE(m.coversStage(stage, c.stageW, c.stageH)) << what;
        // Asks about a stage 400 wider than the real one, which the screen cannot fill.
        EXPECT_FALSE(m.coversStage(stage, c.stageW + 400, c.stageH)) << what << ": a wider stage shows";
        // Even a 10 by 10 quad is enough, because what matters is that it is drawn later, not how
        // much it hides.
        auto over = std::make_shared<platform::Quad>(10, 10, 0x00FF00);
        host->addChild(over);
        EXPECT_FALSE(m.coversStage(stage, c.stageW, c.stageH)) << what << ": something lies over it";
        host->removeChild(over.get());
        m.clip()->setAlpha(0.5f);
        EXPECT_FALSE(m.coversStage(stage, c.stageW, c.stageH)) << what << ": it shows through";
        m.clip()->setAlpha(1);
        EXPECT_TRUE(m.coversStage(stage, c.stageW, c.stageH)) << what;
    }
    // The count is taken from the registered mediator, not from the loop's local ones. The steps
    // are 5 (counted), 4 (ignored) and the failure text (counted), so it ends at before + 2.
    const uint64_t before = lm->changes();
    LoadingMediator::updateLoadingPercent(5);
    LoadingMediator::updateLoadingPercent(4);  // below the bar: nothing changes
    EXPECT_EQ(lm->changes(), before + 1);
    lm->showFailure("stopped");
    EXPECT_EQ(lm->changes(), before + 2);
}

// The change comes 50 ms after the banner request, and the next 100 ms take the clock past the 100
// ms mark. No hide notification may be seen by then.
TEST_F(Loading, ASceneThatCameWithinTheHundredMillisecondsKeepsItsBanner) {
    auto p = probe({F::HIDE_BANNER_AD});
    send(F::SHOW_BANNER_AD);  // while loading: hidden again 100 ms later, unless the scene changes first
    std::shared_ptr<platform::mvc::Mediator> lobby = std::make_shared<FakeScene>("LobbyMediator", false);
    std::vector<std::string> scratch;
    // This fixture sets no log, and the fake scene's ready() writes to one, so a local vector
    // serves. The pointer is reset at the end because that vector dies with the test.
    g_log = &scratch;
    MainMediator::sceneFactories()[MainMediator::LOBBY] = [lobby] {
        return std::static_pointer_cast<ISceneMediator>(lobby);
    };
    auto second = std::make_shared<MainMediator>(std::make_shared<Gpu2DMain>());
    // The replacement takes the place of the mediator registered under the same name, so the scene
    // change below is handled by it and uses the factory just installed.
    facade().removeMediator(MainMediator::NAME);
    facade().registerMediator(second);
    advance(50);
    send(F::CHANGE_SCENE, std::string(MainMediator::LOBBY));
    advance(100);
    EXPECT_TRUE(p->seen.empty()) << "the lobby's banner stays";
    MainMediator::sceneFactories().clear();
    g_log = nullptr;
}

// Follows the loading screen to its end. The banner is requested at 0 and hidden by 110 ms; the
// scene then changes, the screen is still there 400 ms later and gone 550 ms after the change.
TEST_F(Loading, RemovedHalfASecondAfterTheFirstScene) {
    auto p = probe({F::HIDE_BANNER_AD});
    send(F::TIPS_READY);
    EXPECT_TRUE(lm->hintsRunning());
    send(F::SHOW_BANNER_AD);
    advance(110);
    EXPECT_EQ(p->seen.size(), 1u);  // still loading: the banner is hidden again
    std::shared_ptr<platform::mvc::Mediator> lobby = std::make_shared<FakeScene>("LobbyMediator", false);
    std::vector<std::string> scratch;
    g_log = &scratch;
    MainMediator::sceneFactories()[MainMediator::LOBBY] = [lobby] {
        return std::static_pointer_cast<ISceneMediator>(lobby);
    };
    auto second = std::make_shared<MainMediator>(std::make_shared<Gpu2DMain>());
    facade().removeMediator(MainMediator::NAME);
    facade().registerMediator(second);
    send(F::CHANGE_SCENE, std::string(MainMediator::LOBBY));
    // Had this been answered, a second hide would follow after 100 ms, well inside the 400 ms
    // played next, and the probe would hold two entries.
    send(F::SHOW_BANNER_AD);  // no longer loading: not answered
    advance(400);
    EXPECT_EQ(p->seen.size(), 1u);
    EXPECT_NE(root->getChildByName("load"), nullptr);
    advance(150);
    EXPECT_EQ(root->getChildByName("load"), nullptr);
    // Removal covers the clip, the mediator's registration and the running hints alike.
    EXPECT_FALSE(facade().hasMediator(LoadingMediator::NAME));
    EXPECT_FALSE(lm->hintsRunning());
    MainMediator::sceneFactories().clear();
    g_log = nullptr;
}

// A clip without the needed named parts gives a null view and an error naming the first one
// missing. The bar part is looked for before the background, so the second message appears once
// "proSp" exists.
TEST(ProgressViewParts, MissingPartsAreRefused) {
    auto clip = std::make_shared<platform::Sprite>();
    std::string err;
    EXPECT_EQ(common::ProgressView::create(clip, true, &err), nullptr);
    EXPECT_EQ(err, "ProgressView Error Missing proSp");
    auto bar = std::make_shared<platform::Quad>(10, 10);
    bar->setName("proSp");
    clip->addChild(bar);
    EXPECT_EQ(common::ProgressView::create(clip, true, &err), nullptr);
    EXPECT_EQ(err, "ProgressView Error Missing bgSp");
}
