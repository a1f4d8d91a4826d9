// The trick editor walked in the running game against both loopback servers, by synthetic touches:
// the lobby's my-tricks room, create a one-ball trick, the editor's scene with its start layout;
// a yellow ball removed, balls dragged (one past a cushion stops 12 units inside), the 8-ball
// stepped by the arrows and the pad, saved (the server's id arrives and delete shows), a test run
// with a solving stroke through the cue controls' path, the publish dialog, the publish-finish
// dialog with the trick's link, and Play from it into the trick play scene.
#include "LoopbackServers.h"
#include "TrickWalks.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/dialog/AwardDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/dialog/TrickMyListMedaitor.h"
#include "billiard/view/dialog/TrickPublishDialogMediator.h"
#include "billiard/view/dialog/TrickPublishFinishDialogMediator.h"
#include "billiard/view/dialog/TrickQuitEditDialogMediator.h"
#include "billiard/view/dialog/TrickStartEditDialogMediator.h"
#include "billiard/view/dialog/UdSystemInfo.h"
#include "billiard/view/edit/EditTrickMediator.h"
#include "billiard/view/edit/UiTrickEditView.h"
#include "billiard/view/fui/comp/lobby/RoomList.h"
#include "billiard/view/fui/dialog/UdTrickMyList.h"
#include "billiard/view/fui/dialog/UdTrickPublish.h"
#include "billiard/view/fui/dialog/UdTrickPublishFinish.h"
#include "billiard/view/fui/dialog/UdTrickQuitEdit.h"
#include "billiard/view/fui/dialog/UdTrickStartEdit.h"
#include "billiard/view/fui/scene/UiLobby.h"
#include "billiard/view/game/TrickGameMainMediator.h"
#include "billiard/view/lobby/LobbyMediator.h"

using namespace billiard;
using F = VarevedGameFacade;
using namespace std::chrono_literals;

namespace {

using namespace apptest;

// The stroke of "Corner Eight" of the development tricks: the 8-ball at (520, 189), the cue ball
// placed free here, struck along this direction: the 8-ball drops in the bottom right corner.
constexpr double kEightX = 520, kEightY = 189;
constexpr double kCueX = 449.84357979820896, kCueY = 112.22710957330227;
constexpr double kDirX = 0.6745809634787595, kDirY = 0.7382008694874781;
constexpr int kPower = 40;

RoomItem* trickTile(const std::string& roomType) {
    auto* lobby = LobbyMediator::mediator();
    if (!lobby || MainMediator::currScene() != MainMediator::LOBBY) return nullptr;
    RoomList* list = lobby->uiLobby()->roomList();
    for (const auto& tile : list->tiles(RoomList::ROOMS_TYPE_TRICK))
        if (tile->roomVo() && tile->roomVo()->roomType == roomType) {
            list->showRoomsByType(RoomList::ROOMS_TYPE_TRICK);
            return tile.get();
        }
    return nullptr;
}

BallPtr ballNumbered(int number, int renderType) {
    for (const auto& b : billiard::gameTable().balls)
        if (b->number() == number && b->renderType() == renderType) return b;
    return nullptr;
}

// A finger on the ball's touch square, moved to (x, y) table units and lifted there.
bool drag(AppRun& run, const BallPtr& ball, double x, double y) {
    UiTrickEdit* ui = editView();
    auto* gpu = ProxyGpuStage::instance();
    if (!ui || !gpu || !ball) return false;
    platform::DisplayObject* square = ui->touchProxies().proxyOf(ball);
    if (!square) return false;
    platform::Stage& stage = gpu->gpu2dMain();
    // The squares' container is in table units (the game layer may be turned or flipped).
    const platform::DisplayContainer* cont = square->parent();
    if (!cont) return false;
    const auto from =
        cont->localToGlobal({static_cast<float>(ball->positionX()), static_cast<float>(ball->positionY())});
    const auto to = cont->localToGlobal({static_cast<float>(x), static_cast<float>(y)});
    const float cx = from.x, cy = from.y, tx = to.x, ty = to.y;
    const int64_t now = platform::MainLoop::instance().nowMs();
    stage.touchBegan(1, cx, cy, now);
    run.app->advance(16);
    stage.touchMoved(1, (cx + tx) / 2, (cy + ty) / 2, now + 16);
    run.app->advance(16);
    stage.touchMoved(1, tx, ty, now + 32);
    run.app->advance(16);
    stage.touchEnded(1, tx, ty, now + 48);
    run.app->advance(16);
    return true;
}

// From the lobby's my-tricks room to the editor's scene on a new one-ball trick.
void openNewTrickInTheEditor(AppRun& run) {
    auto* player = PlayerProxy::proxy();
    ASSERT_TRUE(player && player->self());
    // Creating tricks asks for a level a new account lacks.
    player->self()->exp = std::max(player->self()->exp, ConfigProxy::proxy()->expMinPublishTrick());

    RoomItem* tile = nullptr;
    ASSERT_TRUE(runUntil(
        run, [&] { return (tile = trickTile("209901")) != nullptr; }, 20s))
        << "no tile of the player's tricks";
    auto award = [] {
        auto a = AwardDialogMediator::mediator();
        return a && a->isShow() ? a : nullptr;
    };
    if (runUntil(
            run, [&] { return award() != nullptr; }, 5s))
        award()->unShowNow();
    run.app->advance(32);
    platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
    ASSERT_TRUE(tapOn(play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile));
    ASSERT_TRUE(runUntil(run,
                         [] {
                             auto m = TrickMyListMedaitor::mediator();
                             return m && m->isShow() && m->isLoaded();
                         }))
        << "no list of the player's tricks; open: " << MainMediator::mediator()->openDialogNames();
    run.app->advance(500);
    // A player without tricks is first offered to create one; its OK opens the same dialog.
    auto offer = SystemInfoDialogMedaitor::mediator();
    if (offer && offer->isShow())
        ASSERT_TRUE(tapOn(offer->view()->okBt()));
    else
        ASSERT_TRUE(tapOn(TrickMyListMedaitor::mediator()->listView()->createBt()));
    ASSERT_TRUE(runUntil(run, [] {
        auto d = TrickStartEditDialogMediator::mediator();
        return d && d->isShow();
    })) << "no create-trick dialog";
    auto create = TrickStartEditDialogMediator::mediator();
    run.app->advance(100);
    ASSERT_TRUE(tapOn(create->view()->typeRadio(0)));
    run.app->advance(100);
    ASSERT_TRUE(tapOn(create->view()->createBt()));
    ASSERT_TRUE(runUntil(run, [] {
        return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_EDIT && editView();
    })) << "the editor did not open";
}

TEST(TrickEditorWalkInTheApp, ATrickIsLaidOutSavedTestedPublishedAndPlayed) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    Servers servers("trick-editor-walk");
    ASSERT_TRUE(servers.ready());
    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("trick-editor-walk");
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    ASSERT_TRUE(runUntil(run, [] { return ConfigProxy::proxy() && ConfigProxy::proxy()->isLogin(); }))
        << servers.callLog();
    openNewTrickInTheEditor(run);
    if (::testing::Test::HasFatalFailure()) return;
    TrickEditProxy* model = TrickEditProxy::proxy();
    ASSERT_TRUE(model && model->trickConfigVo());
    const auto record = model->trickConfigVo();
    EXPECT_EQ(record->trickType, 1);
    UiTrickEdit& ui = *editView();
    TrickGameEditComp& panel = *ui.trickGameEdit();
    run.app->advance(500);
    EXPECT_TRUE(panel.visible());
    EXPECT_EQ(ui.touchProxies().inUseCount(), 5u);  // the 8-ball, three yellows, the cue ball
    EXPECT_FALSE(run.app->screenshot("trick_editor_walk_start").empty());

    // A yellow ball goes; the two others are dragged out of the way, one past the cushion.
    BallPtr yellow15 = ballNumbered(15, 3);
    ASSERT_TRUE(drag(run, yellow15, 407, 250));
    ASSERT_EQ(editor()->selectedBall(), yellow15);
    EXPECT_FALSE(panel.removeCoverVisible());
    ASSERT_TRUE(tapOn(panel.removeBallBt()));
    run.app->advance(32);
    EXPECT_EQ(model->getYellowBallsCount(), 2);
    EXPECT_EQ(ui.touchProxies().inUseCount(), 4u);
    // The two left are numbered again from 15 down.
    BallPtr yellowA = ballNumbered(15, 3), yellowB = ballNumbered(14, 3);
    ASSERT_TRUE(yellowA && yellowB);
    ASSERT_TRUE(drag(run, yellowA, -40, 80));
    EXPECT_NEAR(yellowA->positionX(), 46, 0.01) << "12 units inside the cushion";
    ASSERT_TRUE(drag(run, yellowB, 90, 300));

    // The 8-ball dragged near its spot, then stepped by the arrows and the pad.
    BallPtr eight = ballNumbered(8, 1);
    ASSERT_TRUE(drag(run, eight, kEightX, kEightY + 10));
    EXPECT_TRUE(ui.moveBallShown());
    // Steps of 10 from the step chooser (0.25, 0.5, 1, 5, 10).
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tapOn(panel.moveStepSpr()->right()));
        run.app->advance(50);
    }
    ASSERT_EQ(editor()->moveStep(), 10);
    const double yBefore = eight->positionY();
    ASSERT_TRUE(tapOn(ui.moveBallComp()->arrow(TrickMoveBallComp::UP)));
    run.app->advance(100);
    EXPECT_NEAR(eight->positionY(), yBefore - 10, 1e-9) << "up moves toward the top";
    // The pad: right and back left.
    const double xBefore = eight->positionX();
    ASSERT_TRUE(tapOn(panel.crossSpr()->arrow(LeftRightButtonsComp::RIGHT)));
    run.app->advance(100);
    EXPECT_NEAR(eight->positionX(), xBefore + 10, 1e-9);
    ASSERT_TRUE(tapOn(panel.crossSpr()->arrow(LeftRightButtonsComp::LEFT)));
    run.app->advance(100);
    EXPECT_NEAR(eight->positionX(), xBefore, 1e-9);
    EXPECT_NEAR(eight->positionX(), kEightX, 0.5);
    EXPECT_NEAR(eight->positionY(), kEightY, 0.5);

    // Saved: the server names the new trick and delete shows.
    ASSERT_TRUE(tapOn(panel.saveBt()));
    ASSERT_TRUE(runUntil(
        run, [&] { return record->id > 0; }, 30s))
        << servers.callLog();
    run.app->advance(100);
    EXPECT_TRUE(panel.delBt() && panel.delBt()->visible());
    EXPECT_FALSE(run.app->screenshot("trick_editor_walk_saved").empty());

    // The test run: the cue ball placed, then the stroke as the cue controls commit it.
    ASSERT_TRUE(tapOn(panel.testBt()));
    ASSERT_TRUE(runUntil(run, [] { return editor() && editor()->crossTouchable(); })) << "no free ball";
    EXPECT_TRUE(model->inTesting());
    EXPECT_TRUE(ui.playPanel()->visible());
    run.app->advance(1500);
    billiard::gameTable().guideBall->setPosition(kCueX, kCueY);
    billiard::gameTable().guideBall->setLast_position();
    F::getInstance().sendNotification(F::MOVE_GUIDE_BALL_END);
    run.app->advance(100);
    auto* table = F::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME).get();
    ASSERT_NE(table, nullptr);
    F::getInstance().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                                      common::Vector2D{kCueX + 200 * kDirX, kCueY + 200 * kDirY});
    F::getInstance().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, kPower);
    HittingBallVo vo = table->hitBallVoClone();
    vo.guideBallPosition = common::Vector2D{kCueX, kCueY};
    vo.velocity = common::Vector2D{kDirX, kDirY};
    vo.guideBallPoint = common::Vector2D{0, 0};
    vo.power = kPower;
    F::getInstance().sendNotification(F::SET_HIT_BALL_VO, vo);
    F::getInstance().sendNotification(F::START_HITTING_BALL, 0);
    ASSERT_TRUE(runUntil(run, [] {
        auto d = TrickPublishDialogMediator::mediator();
        return d && d->isShow();
    })) << "the test did not solve the trick";
    auto publish = TrickPublishDialogMediator::mediator();
    run.app->advance(300);
    EXPECT_FALSE(run.app->screenshot("trick_editor_walk_publish").empty());

    // Published at the third price; the finish dialog links the trick.
    ASSERT_TRUE(tapOn(publish->view()->priceRadio(2)));
    run.app->advance(100);
    ASSERT_TRUE(tapOn(publish->view()->publishBt()));
    ASSERT_TRUE(runUntil(
        run,
        [] {
            auto d = TrickPublishFinishDialogMediator::mediator();
            return d && d->isShow();
        },
        30s))
        << servers.callLog();
    auto finish = TrickPublishFinishDialogMediator::mediator();
    const std::string link = finish->view()->linkTxt()->text();
    const std::string tail = "t" + std::to_string(record->id);
    EXPECT_TRUE(link.size() > tail.size() && link.compare(link.size() - tail.size(), tail.size(), tail) == 0)
        << link;
    run.app->advance(300);
    EXPECT_FALSE(run.app->screenshot("trick_editor_walk_finish").empty());

    // Play: the published trick in the trick play scene.
    ASSERT_TRUE(tapOn(finish->view()->playBt()));
    ASSERT_TRUE(runUntil(
        run, [] { return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_PLAY; }, 30s))
        << servers.callLog();
    EXPECT_FALSE(F::getInstance().hasMediator(EditTrickMediator::NAME));
    transport->http.detach();
}

// Leaving an own trick asks first; save and quit stores the layout on the server and returns to
// the lobby with the player's tricks open.
TEST(TrickEditorWalkInTheApp, TheCloseButtonAsksAndSaveAndQuitReturnsToMyTricks) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    Servers servers("trick-editor-quit");
    ASSERT_TRUE(servers.ready());
    auto transport = std::make_shared<ToTestLobby>(servers.lobbyPort);
    AppRun run("trick-editor-quit");
    run.options.remotingTransport = transport;
    ASSERT_TRUE(run.start()) << run.why;
    transport->http.attach(run.app->loop());
    ASSERT_TRUE(untilInteractive(run));
    ASSERT_TRUE(runUntil(run, [] { return ConfigProxy::proxy() && ConfigProxy::proxy()->isLogin(); }))
        << servers.callLog();
    openNewTrickInTheEditor(run);
    if (::testing::Test::HasFatalFailure()) return;
    const auto record = TrickEditProxy::proxy()->trickConfigVo();
    run.app->advance(500);
    BallPtr eight = ballNumbered(8, 1);
    ASSERT_TRUE(drag(run, eight, 500, 250));
    const double x = eight->positionX(), y = eight->positionY();

    ASSERT_TRUE(tapOn(editor()->abstractUiGame().closeBt().get()));
    ASSERT_TRUE(runUntil(run, [] {
        auto d = TrickQuitEditDialogMediator::mediator();
        return d && d->isShow();
    })) << "no quit dialog";
    // The table's layout went into the record before the question.
    auto stored = std::find_if(record->balls.begin(), record->balls.end(),
                               [](const BallSimpleDataVo& b) { return b.number == 8; });
    ASSERT_NE(stored, record->balls.end());
    EXPECT_EQ(stored->positionX, x);
    EXPECT_EQ(stored->positionY, y);
    run.app->advance(100);
    ASSERT_TRUE(tapOn(TrickQuitEditDialogMediator::mediator()->view()->saveQuitBt()));
    ASSERT_TRUE(runUntil(run, [] {
        auto m = TrickMyListMedaitor::mediator();
        return MainMediator::currScene() == MainMediator::LOBBY && m && m->isShow();
    })) << "not back in the lobby with the player's tricks";
    EXPECT_FALSE(F::getInstance().hasMediator(EditTrickMediator::NAME));
    // The new trick's id arrives after the editor was left.
    ASSERT_TRUE(runUntil(
        run, [&] { return record->id > 0; }, 30s))
        << servers.callLog();
    transport->http.detach();
}

}  // namespace
