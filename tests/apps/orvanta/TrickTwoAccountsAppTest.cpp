// A trick made on one account and solved on another, against both loopback servers: the real game
// runs first as A and then as B, each in a process of its own (this test program run again with
// one of the two walks) with its own data folder and device. A lays out a pot-in-order trick of
// the third type in the editor by synthetic touches, saves it, solves it in a test run and
// publishes it; the server's record is judged by orvanta-sim. B finds it in its room, plays it
// with the same strokes and finishes it first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "AppTestEnv.h"
#include "LoopbackServers.h"
#include "TrickWalks.h"
#include "billiard/GameTable.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/S.h"
#include "billiard/configs/SC.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/TrickListProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/SyncDatasVo.h"
#include "billiard/model/data/server/TrickServerDetailVo.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/model/game/trick/TrickShotGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/GameDataUtils.h"
#include "billiard/view/ProxyGpuStage.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"
#include "billiard/view/dialog/TrickEditAddBallsMediator.h"
#include "billiard/view/dialog/TrickMyListMedaitor.h"
#include "billiard/view/dialog/TrickPublishDialogMediator.h"
#include "billiard/view/dialog/TrickPublishFinishDialogMediator.h"
#include "billiard/view/dialog/TrickStartEditDialogMediator.h"
#include "billiard/view/dialog/UdSystemInfo.h"
#include "billiard/view/edit/EditTrickMediator.h"
#include "billiard/view/edit/UiTrickEditView.h"
#include "billiard/view/fui/comp/dialog/TrickOptionsComp.h"
#include "billiard/view/fui/dialog/UdTrickAddBalls.h"
#include "billiard/view/fui/dialog/UdTrickMyList.h"
#include "billiard/view/fui/dialog/UdTrickPublish.h"
#include "billiard/view/fui/dialog/UdTrickPublishFinish.h"
#include "billiard/view/fui/dialog/UdTrickStartEdit.h"

using namespace billiard;
using namespace apptest;
using namespace std::chrono_literals;

namespace {

// What the parent hands a walk, and where the walk writes what it saw.
const char* const kPortVar = "ORVANTA_TWO_ACCOUNTS_LOBBY";
const char* const kOutVar = "ORVANTA_TWO_ACCOUNTS_OUT";
const char* const kInVar = "ORVANTA_TWO_ACCOUNTS_IN";

// The pockets the two balls go to, and where they are laid out for it.
constexpr double kBottomRight[2] = {654, 344}, kTopRight[2] = {654, 34};
constexpr double kFirstAt[2] = {560, 260}, kSecondAt[2] = {603, 130};
constexpr int kPower = 40;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A balls string with its balls in number order: the table keeps them in the order they were
// laid, a layout read back from its string puts the cue ball last.
std::string inNumberOrder(const std::string& ballsStr) {
    auto read = GameUtils::readBallsStr(ballsStr, false, false);
    if (!read) return "unreadable: " + ballsStr;
    std::vector<BallSimpleDataVo> balls = *read;
    std::sort(balls.begin(), balls.end(), [](const BallSimpleDataVo& x, const BallSimpleDataVo& y) {
        return std::tie(x.number, x.renderType) < std::tie(y.number, y.renderType);
    });
    return GameUtils::getBallsStr(balls);
}

json readJson(const fs::path& p) {
    return json::parse(readAll(p), nullptr, false);
}

json strokeJson(const Stroke& s) {
    return {{"cueX", s.cueX}, {"cueY", s.cueY}, {"dirX", s.dirX}, {"dirY", s.dirY}, {"power", s.power}};
}

Stroke strokeOf(const json& j) {
    return {j.value("cueX", 0.0), j.value("cueY", 0.0), j.value("dirX", 0.0), j.value("dirY", 0.0),
            j.value("power", 0)};
}

// From the cue ball straight through the ball's far side toward the pocket: the ball goes in
// along the line of centres.
Stroke potStroke(double cueX, double cueY, double ballX, double ballY, const double pocket[2], int power) {
    const double px = pocket[0] - ballX, py = pocket[1] - ballY, pl = std::hypot(px, py);
    const double gx = ballX - 24 * px / pl, gy = ballY - 24 * py / pl;
    const double dx = gx - cueX, dy = gy - cueY, dl = std::hypot(dx, dy);
    return {cueX, cueY, dx / dl, dy / dl, power};
}

// The first stroke: the cue ball placed 40 units behind the first ball on its line to the pocket.
Stroke firstStroke(double ballX, double ballY) {
    const double px = kBottomRight[0] - ballX, py = kBottomRight[1] - ballY, pl = std::hypot(px, py);
    return potStroke(ballX - 40 * px / pl, ballY - 40 * py / pl, ballX, ballY, kBottomRight, kPower);
}

BallPtr ballNumbered(int number, int renderType) {
    for (const auto& b : billiard::gameTable().balls)
        if (b && b->number() == number && b->renderType() == renderType &&
            b->state() == BallData::nSTATE_IN_PLAY)
            return b;
    return nullptr;
}

// A finger on the ball's touch square, moved to (x, y) table units and lifted there.
bool drag(AppRun& run, const BallPtr& ball, double x, double y) {
    UiTrickEdit* ui = editView();
    auto* gpu = ProxyGpuStage::instance();
    if (!ui || !gpu || !ball) return false;
    platform::DisplayObject* square = ui->touchProxies().proxyOf(ball);
    if (!square || !square->parent()) return false;
    const platform::DisplayContainer* cont = square->parent();
    platform::Stage& stage = gpu->gpu2dMain();
    const auto from =
        cont->localToGlobal({static_cast<float>(ball->positionX()), static_cast<float>(ball->positionY())});
    const auto to = cont->localToGlobal({static_cast<float>(x), static_cast<float>(y)});
    const int64_t now = platform::MainLoop::instance().nowMs();
    stage.touchBegan(1, from.x, from.y, now);
    run.app->advance(16);
    stage.touchMoved(1, (from.x + to.x) / 2, (from.y + to.y) / 2, now + 16);
    run.app->advance(16);
    stage.touchMoved(1, to.x, to.y, now + 32);
    run.app->advance(16);
    stage.touchEnded(1, to.x, to.y, now + 48);
    run.app->advance(16);
    return true;
}

// Selects the ball by a touch on its square and takes it off the table.
bool removeBall(AppRun& run, const BallPtr& ball) {
    UiTrickEdit* ui = editView();
    if (!ui || !drag(run, ball, ball->positionX(), ball->positionY()) || editor()->selectedBall() != ball)
        return false;
    if (!tapOn(ui->trickGameEdit()->removeBallBt())) return false;
    run.app->advance(32);
    return true;
}

// After a stroke: the balls at rest and the next turn given (or the attempt over).
bool atRest(AppRun& run) {
    return runUntil(
        run,
        [] {
            auto* t = tableMediator();
            return t && !t->isMoveTimerRunning();
        },
        30s);
}

// From the lobby's my-tricks tile to the player's tricks, loaded: true once they show, else false
// with what was missing in why. awardDue: the session's first visit, when the daily award shows
// first; later visits do not wait for it.
bool openMyTricks(AppRun& run, std::string* why, bool awardDue) {
    auto fail = [why](const std::string& reason) {
        *why = reason;
        return false;
    };
    RoomItem* tile = nullptr;
    if (!runUntil(
            run, [&] { return (tile = trickRoomTile("209901")) != nullptr; }, 20s))
        return fail("no my-tricks tile");
    if (awardDue) closeDailyAward(run);
    tile = trickRoomTile("209901");
    if (!tile) return fail("the my-tricks tile went");
    platform::Button* play = tile->comps() ? tile->comps()->getButton("butPlay") : nullptr;
    if (!tapOn(play && play->visible() ? static_cast<platform::DisplayObject*>(play) : tile))
        return fail("the my-tricks tile took no tap");
    if (!runUntil(run, [] {
            auto m = TrickMyListMedaitor::mediator();
            return m && m->isShow() && m->isLoaded();
        }))
        return fail("my tricks did not load");
    return true;
}

// From the lobby's my-tricks tile to the create dialog.
bool openCreateDialog(AppRun& run, std::string* why, bool awardDue) {
    auto fail = [why](const std::string& reason) {
        *why = reason;
        return false;
    };
    if (!openMyTricks(run, why, awardDue)) return false;
    run.app->advance(500);
    // A player with no trick yet is offered the editor at once.
    auto offer = SystemInfoDialogMedaitor::mediator();
    if (!tapOn(offer && offer->isShow() ? static_cast<platform::DisplayObject*>(offer->view()->okBt())
                                        : TrickMyListMedaitor::mediator()->listView()->createBt()))
        return fail("no create button");
    if (!runUntil(run, [] {
            auto d = TrickStartEditDialogMediator::mediator();
            return d && d->isShow();
        }))
        return fail("no create dialog");
    run.app->advance(600);  // the dialog's opening
    return true;
}

struct Session {
    std::shared_ptr<ToTestLobby> transport;
    std::unique_ptr<AppRun> run;
};

// A run of the game with its own data folder and device, logged in to the parent's lobby.
bool startSession(Session& s, const std::string& name, const std::string& device, std::string* why) {
    const int port = std::atoi(env(kPortVar).c_str());
    if (port <= 0) {
        *why = "no lobby port";
        return false;
    }
    s.transport = std::make_shared<ToTestLobby>(port);
    s.run = std::make_unique<AppRun>(name);
    std::ofstream(s.run->options.machineIdFile) << device << "\n";
    s.run->options.remotingTransport = s.transport;
    if (!s.run->start()) {
        *why = s.run->why;
        return false;
    }
    s.transport->http.attach(s.run->app->loop());
    if (!untilInteractive(*s.run)) {
        *why = "never interactive";
        return false;
    }
    if (!runUntil(*s.run, [] {
            return ConfigProxy::proxy() && ConfigProxy::proxy()->isLogin() && PlayerProxy::proxy() &&
                   PlayerProxy::proxy()->self();
        })) {
        *why = "no log-in";
        return false;
    }
    return true;
}

// The walk of A, run by the parent in a process of its own.
TEST(TrickTwoAccounts, DISABLED_AuthorLaysOutTestsAndPublishes) {
    if (env(kOutVar).empty())
        GTEST_SKIP() << "run by TrickTwoAccounts.ATrickMadeOnOneAccountIsSolvedOnAnother";
    Session s;
    std::string why;
    ASSERT_TRUE(startSession(s, "two-accounts-a", "a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0", &why)) << why;
    AppRun& run = *s.run;
    auto* player = PlayerProxy::proxy();
    // Creating tricks asks for a level a new account lacks.
    player->self()->exp = std::max(player->self()->exp, ConfigProxy::proxy()->expMinPublishTrick());

    // My tricks, create: the third type, pot in order.
    ASSERT_TRUE(openCreateDialog(run, &why, true)) << why;
    auto create = TrickStartEditDialogMediator::mediator();
    ASSERT_TRUE(tapOn(create->view()->typeRadio(2)));
    run.app->advance(100);
    ASSERT_EQ(create->view()->typeGroup().selectedIndex(), 2);
    ASSERT_TRUE(create->view()->options()->poChkSp()->visible());
    ASSERT_TRUE(tapOn(create->view()->options()->poChkSp()));
    run.app->advance(100);
    ASSERT_TRUE(create->view()->options()->poChkSp()->isSelected());
    ASSERT_TRUE(tapOn(create->view()->createBt()));
    ASSERT_TRUE(runUntil(run, [] {
        return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_EDIT && editView();
    }));
    TrickEditProxy* model = TrickEditProxy::proxy();
    const auto record = model->trickConfigVo();
    ASSERT_EQ(record->trickType, 3);
    const json options = json::parse(record->options, nullptr, false);
    ASSERT_TRUE(options.is_object()) << record->options;
    EXPECT_EQ(options.value("pio", 0), 1);
    UiTrickEdit& ui = *editView();
    TrickGameEditComp& panel = *ui.trickGameEdit();
    run.app->advance(500);

    // Two numbered balls and one yellow added.
    ASSERT_TRUE(tapOn(panel.addBallBt()));
    ASSERT_TRUE(runUntil(run, [] {
        auto d = TrickEditAddBallsMediator::mediator();
        return d && d->isShow();
    }));
    auto add = TrickEditAddBallsMediator::mediator();
    run.app->advance(100);
    ASSERT_TRUE(tapOn(add->view()->normalComp()->plusBt()));
    ASSERT_TRUE(tapOn(add->view()->normalComp()->plusBt()));
    ASSERT_TRUE(tapOn(add->view()->yelloComp()->plusBt()));
    run.app->advance(100);
    ASSERT_TRUE(tapOn(add->view()->addBt()));
    run.app->advance(100);
    ASSERT_EQ(model->getNormalBallsCount(), 5);
    ASSERT_EQ(model->getYellowBallsCount(), 4);

    // The yellow balls dragged out of the way, one past the left cushion.
    BallPtr y15 = ballNumbered(15, 3), y14 = ballNumbered(14, 3), y13 = ballNumbered(13, 3),
            y12 = ballNumbered(12, 3);
    ASSERT_TRUE(y15 && y14 && y13 && y12);
    ASSERT_TRUE(drag(run, y15, -40, 189));
    EXPECT_NEAR(y15->positionX(), 46, 0.01) << "12 units inside the cushion";
    ASSERT_TRUE(drag(run, y14, 120, 80));
    ASSERT_TRUE(drag(run, y13, 120, 300));
    ASSERT_TRUE(drag(run, y12, 220, 320));
    // Three numbered balls taken off again, leaving two to pot in order.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(removeBall(run, ballNumbered(3, 1))) << i;
    ASSERT_EQ(model->getNormalBallsCount(), 2);
    EXPECT_TRUE(panel.removeCoverVisible()) << "the last two numbered balls stay";

    // Ball 1 dragged near its place, then put there by the arrows (step 10) and the pad.
    BallPtr first = ballNumbered(1, 1), second = ballNumbered(2, 1);
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(drag(run, second, kSecondAt[0], kSecondAt[1]));
    ASSERT_TRUE(drag(run, first, kFirstAt[0] - 10, kFirstAt[1] - 10));
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tapOn(panel.moveStepSpr()->right()));
        run.app->advance(50);
    }
    ASSERT_EQ(editor()->moveStep(), 10);
    const double yBefore = first->positionY();
    ASSERT_TRUE(tapOn(ui.moveBallComp()->arrow(TrickMoveBallComp::DOWN)));
    run.app->advance(100);
    EXPECT_NEAR(first->positionY(), yBefore + 10, 1e-9);
    const double xBefore = first->positionX();
    ASSERT_TRUE(tapOn(panel.crossSpr()->arrow(LeftRightButtonsComp::RIGHT)));
    run.app->advance(100);
    EXPECT_NEAR(first->positionX(), xBefore + 10, 1e-9);
    // Two shots.
    ASSERT_TRUE(tapOn(panel.limitSp()->addBt()));
    run.app->advance(50);
    ASSERT_EQ(record->shotLimit, 2);

    // Saved: the server names the trick and delete shows.
    ASSERT_TRUE(tapOn(panel.saveBt()));
    ASSERT_TRUE(runUntil(
        run, [&] { return record->id > 0; }, 30s));
    run.app->advance(100);
    EXPECT_TRUE(panel.delBt() && panel.delBt()->visible());

    // The test run: the two strokes, the second from where the cue ball stopped.
    ASSERT_TRUE(tapOn(panel.testBt()));
    ASSERT_TRUE(runUntil(run, [] { return editor() && editor()->crossTouchable(); })) << "no free ball";
    run.app->advance(1500);
    const Stroke one = firstStroke(first->positionX(), first->positionY());
    const double secondX = second->positionX(), secondY = second->positionY();
    ASSERT_TRUE(strike(run, one));
    run.app->advance(200);
    ASSERT_TRUE(atRest(run));
    run.app->advance(1500);  // the next turn and its cue stick
    ASSERT_TRUE(billiard::gameTable().guideBall);
    const Stroke two =
        potStroke(billiard::gameTable().guideBall->positionX(), billiard::gameTable().guideBall->positionY(),
                  secondX, secondY, kTopRight, kPower);
    ASSERT_TRUE(strike(run, two));
    ASSERT_TRUE(runUntil(run, [] {
        auto d = TrickPublishDialogMediator::mediator();
        return d && d->isShow();
    })) << "the test did not solve the trick";
    const std::string final = tableBallsStr();
    const std::string testShots =
        GameUtils::getHittingBallStr(TrickShotGameDataProxy::proxy()->hittingBallVos());
    const std::string layout = GameUtils::getBallsStr(record->balls);

    // Published at the third price; the finish dialog links the trick.
    auto publish = TrickPublishDialogMediator::mediator();
    run.app->advance(300);
    ASSERT_TRUE(tapOn(publish->view()->priceRadio(2)));
    run.app->advance(100);
    ASSERT_EQ(publish->view()->priceGroup().selectedIndex(), 2) << "the third price radio took no tap";
    ASSERT_TRUE(tapOn(publish->view()->publishBt()));
    ASSERT_TRUE(runUntil(
        run,
        [] {
            auto d = TrickPublishFinishDialogMediator::mediator();
            return d && d->isShow();
        },
        30s));
    const std::string link = TrickPublishFinishDialogMediator::mediator()->view()->linkTxt()->text();

    // What the server holds of it: its layout and shots to edit, its row.
    json server;
    {
        bool done = false;
        Remoting::getBallStrShotsStrToEdit(
            record->id,
            [&](const RemoteValue& v) {
                if (const auto* b = remoteMember(v, "ballsStr"); b && b->type() == RemoteValue::Type::String)
                    server["ballsStr"] = b->asString();
                if (const auto* t = remoteMember(v, "shotsStr"); t && t->type() == RemoteValue::Type::String)
                    server["shotsStr"] = t->asString();
                done = true;
            },
            [&](const RemotingFaultValue&) { done = true; });
        ASSERT_TRUE(runUntil(run, [&] { return done; }));
    }
    {
        bool done = false;
        Remoting::getTrickServerInfoById1109(
            record->id,
            [&](const RemoteValue& v) {
                if (auto row = GameDataUtils::trickTransferStringListToVo(v)) {
                    server["options"] = row->options;
                    server["reviewType"] = row->reviewType;
                    server["state"] = row->state;
                    server["trickType"] = row->trickType;
                    server["shotLimit"] = row->shotLimit;
                }
                done = true;
            },
            [&](const RemotingFaultValue&) { done = true; });
        ASSERT_TRUE(runUntil(run, [&] { return done; }));
    }
    // A second trick, of the first type: its test solves it, but the publication the server gets
    // carries shots that miss, and the server refuses it.
    json refused;
    {
        F::getInstance().sendNotification(F::UNSHOW_ALL_DIALOG);
        run.app->advance(100);
        // The server's answers since brought back the account's own level.
        player->self()->exp = std::max(player->self()->exp, ConfigProxy::proxy()->expMinPublishTrick());
        ASSERT_TRUE(openCreateDialog(run, &why, false)) << why;
        auto create = TrickStartEditDialogMediator::mediator();
        ASSERT_TRUE(tapOn(create->view()->typeRadio(0)));
        run.app->advance(100);
        ASSERT_TRUE(tapOn(create->view()->createBt()));
        ASSERT_TRUE(runUntil(run, [] {
            return MainMediator::currScene() == MainMediator::GAMEMAIN_TRICKSHOT_EDIT && editView() &&
                   TrickEditProxy::proxy()->trickConfigVo()->id <= 0;
        }));
        const auto second = TrickEditProxy::proxy()->trickConfigVo();
        ASSERT_EQ(second->trickType, 1);
        run.app->advance(500);
        TrickGameEditComp& edit = *editView()->trickGameEdit();
        BallPtr eight = ballNumbered(8, 1);
        ASSERT_TRUE(eight);
        ASSERT_TRUE(drag(run, eight, kFirstAt[0], kFirstAt[1]));
        ASSERT_TRUE(tapOn(edit.saveBt()));
        ASSERT_TRUE(runUntil(
            run, [&] { return second->id > 0; }, 30s));
        run.app->advance(100);
        ASSERT_TRUE(tapOn(edit.testBt()));
        ASSERT_TRUE(runUntil(run, [] { return editor() && editor()->crossTouchable(); })) << "no free ball";
        run.app->advance(1500);
        const Stroke pot = firstStroke(eight->positionX(), eight->positionY());
        ASSERT_TRUE(strike(run, pot));
        ASSERT_TRUE(runUntil(run, [] {
            auto d = TrickPublishDialogMediator::mediator();
            return d && d->isShow();
        })) << "the test did not solve the second trick";
        // The cue ball sent away from the 8 ball, softly: these shots pot nothing.
        const Stroke away{pot.cueX, pot.cueY, -pot.dirX, -pot.dirY, 5};
        const std::string missing = GameUtils::getHittingBallStr({strokeVo(away)});
        int altered = 0;
        s.transport->alterParams = [&](const std::string& method, std::vector<RemoteValue>& params) {
            if (method != "postSyncDatas191" || params.empty()) return;
            std::vector<RemoteValue> records;
            for (const RemoteValue& item : remoteListItems(params[0])) {
                auto sync = SyncDatasVo::fromAmf(item);
                auto detail = sync && sync->dataType == SC::SYNC_TYPE_TRICK_PUBLISH
                                  ? RegServerClass::read<TrickServerDetailVo>(sync->datas)
                                  : nullptr;
                if (!detail) {
                    records.push_back(item);
                    continue;
                }
                detail->shotsStr = missing;
                sync->datas = RegServerClass::write(*detail);
                records.push_back(sync->toAmf(false));
                ++altered;
            }
            params[0] = makeRemoteList(std::move(records));
        };
        auto tips = probe({F::SHOW_TOP_TIPS, F::SYNC_DATAS_FAULT});
        auto failTipShown = [&] {
            for (size_t i = 0; i < tips->seen.size(); ++i)
                if (const auto* t = std::any_cast<TopTipsVo>(&tips->bodies[i]);
                    t && t->tipsTxt == S::serverFailTips())
                    return true;
            return false;
        };
        auto dialog = TrickPublishDialogMediator::mediator();
        run.app->advance(300);
        ASSERT_TRUE(tapOn(dialog->view()->publishBt()));
        EXPECT_TRUE(runUntil(run, failTipShown, 30s)) << "no refusal notice";
        s.transport->alterParams = nullptr;
        EXPECT_EQ(altered, 1) << "one publication went out";
        EXPECT_FALSE(dialog->isShow());
        EXPECT_EQ(std::count(tips->seen.begin(), tips->seen.end(), std::string(F::SYNC_DATAS_FAULT)), 0)
            << "a refusal is an answer, not a failed post";
        F::getInstance().removeMediator(tips->getMediatorName());
        run.app->advance(500);
        EXPECT_FALSE(TrickPublishFinishDialogMediator::mediator() &&
                     TrickPublishFinishDialogMediator::mediator()->isShow());
        refused["id"] = second->id;

        // What the server and my tricks make of it: still a saved trick, in no room's list.
        {
            bool done = false;
            Remoting::getTrickServerInfoById1109(
                second->id,
                [&](const RemoteValue& v) {
                    if (auto row = GameDataUtils::trickTransferStringListToVo(v))
                        refused["state"] = row->state;
                    done = true;
                },
                [&](const RemotingFaultValue&) { done = true; });
            ASSERT_TRUE(runUntil(run, [&] { return done; }));
        }
        for (int listType = 0; listType <= 3; ++listType) {
            bool done = false;
            Remoting::getRankListByType(
                listType, false, 0, 100,
                [&](const RemoteValue& v) {
                    for (const auto& row : GameDataUtils::trickTransferStringListToVoList(v))
                        refused["listed"].push_back(row.id);
                    done = true;
                },
                [&](const RemotingFaultValue&) { done = true; });
            ASSERT_TRUE(runUntil(run, [&] { return done; }));
        }
        F::getInstance().sendNotification(F::UNSHOW_ALL_DIALOG);
        run.app->advance(100);
        ASSERT_TRUE(openMyTricks(run, &why, false)) << why;
        auto* lists = TrickListProxy::proxy();
        auto ids = [](const std::optional<std::vector<TrickServerInfoVoPtr>>& rows) {
            json out = json::array();
            for (const auto& r : rows ? *rows : std::vector<TrickServerInfoVoPtr>{})
                if (r) out.push_back(r->id);
            return out;
        };
        refused["mySaved"] = ids(lists->listSaved());
        refused["myPublished"] = ids(lists->listPublished());
    }

    const json out = {{"id", record->id},
                      {"link", link},
                      {"layout", layout},
                      {"final", final},
                      {"testShots", testShots},
                      {"options", record->options},
                      {"strokes", {strokeJson(one), strokeJson(two)}},
                      {"server", server},
                      {"reviewType", record->reviewType},
                      {"refused", refused}};
    std::ofstream(env(kOutVar), std::ios::binary) << out.dump();
    s.transport->http.detach();
}

// The walk of B: the trick found in its room, played with A's strokes and finished first.
TEST(TrickTwoAccounts, DISABLED_PlayerFindsPlaysAndFinishes) {
    if (env(kOutVar).empty())
        GTEST_SKIP() << "run by TrickTwoAccounts.ATrickMadeOnOneAccountIsSolvedOnAnother";
    const json a = readJson(env(kInVar));
    ASSERT_TRUE(a.is_object());
    const int32_t id = a.value("id", 0);
    Session s;
    std::string why;
    ASSERT_TRUE(startSession(s, "two-accounts-b", "b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0", &why)) << why;
    AppRun& run = *s.run;
    auto* player = PlayerProxy::proxy();
    ASSERT_TRUE(openTrickRoom(run, "200301", &why)) << why;
    const int row = findTrickRow(run, [&](const TrickServerInfoVo& r) { return r.id == id; });
    ASSERT_GE(row, 0) << "the trick is not listed";
    run.app->advance(100);
    ASSERT_TRUE(tapOn(TrickListMediator::mediator()->listView()->item(row)));
    ASSERT_TRUE(runUntil(run, detailShown));
    const int32_t exp = player->self()->exp;
    ASSERT_TRUE(playFromDetail(run));
    const auto& strokes = a["strokes"];
    ASSERT_TRUE(strike(run, strokeOf(strokes[0])));
    run.app->advance(200);
    ASSERT_TRUE(atRest(run));
    run.app->advance(1500);
    const double restX = billiard::gameTable().guideBall ? billiard::gameTable().guideBall->positionX() : -1;
    const double restY = billiard::gameTable().guideBall ? billiard::gameTable().guideBall->positionY() : -1;
    ASSERT_TRUE(strike(run, strokeOf(strokes[1])));
    ASSERT_TRUE(runUntil(run, resultShown)) << "the attempt did not end";
    auto result = TrickGameOverDialogMediator::mediator();
    const int type = result->gameOverType();
    const bool firstFinish = result->trickView()->expAddTxt()->visible();
    const std::string final = tableBallsStr();
    const std::string shown = result->trickView()->expAddTxt()->text();
    // The finish goes to the server as the dialog opens. A post the transport lost stays queued
    // for the game's next post: the walk makes that post at once rather than playing on.
    std::string lostPost;
    auto postFailed = [&] {
        for (const auto& f : s.transport->faults)
            if (f.rfind("postSyncDatas191", 0) == 0) return (lostPost = f), true;
        return false;
    };
    bool gained = runUntil(
        run, [&] { return player->self()->exp > exp || postFailed(); }, 30s);
    if (!(player->self()->exp > exp) && postFailed()) {
        player->addSyncDatas({});
        gained = runUntil(
            run, [&] { return player->self()->exp > exp; }, 30s);
    } else {
        gained = player->self()->exp > exp;
    }
    // The records still waiting for the server, for a finish that did not arrive.
    std::vector<std::string> waiting;
    for (const auto& d : player->storedSyncDatas())
        if (d) waiting.push_back(std::to_string(d->dataType) + " " + d->hash());
    json server;
    {
        bool done = false;
        Remoting::getTrickServerInfoById1109(
            id,
            [&](const RemoteValue& v) {
                if (auto r = GameDataUtils::trickTransferStringListToVo(v)) {
                    server["challenge"] = r->challenge;
                    server["finish"] = r->finish;
                }
                done = true;
            },
            [&](const RemotingFaultValue&) { done = true; });
        ASSERT_TRUE(runUntil(run, [&] { return done; }));
    }
    const json out = {
        {"gameOverType", type},
        {"firstFinish", firstFinish},
        {"final", final},
        {"expGained", player->self()->exp - exp},
        {"gained", gained},
        {"rest", {restX, restY}},
        {"shots", GameUtils::getHittingBallStr(TrickShotGameDataProxy::proxy()->hittingBallVos())},
        {"server", server},
        {"waiting", waiting},
        {"expShown", shown},
        {"expOfGain", S::exps() + "+" + std::to_string(player->self()->exp - exp)},
        {"lostPost", lostPost},
        {"calls", s.transport->methods},
        {"faults", s.transport->faults}};
    std::ofstream(env(kOutVar), std::ios::binary) << out.dump();
    s.transport->http.detach();
}

// Runs one walk of this program in a process of its own; its exit status.
int runWalk(const std::string& walk, const fs::path& in, const fs::path& out, int port, std::string* log) {
    ::setenv(kPortVar, std::to_string(port).c_str(), 1);
    ::setenv(kOutVar, out.string().c_str(), 1);
    ::setenv(kInVar, in.string().c_str(), 1);
    lobbytest::ChildProcess child(
        "/proc/self/exe", {"--gtest_also_run_disabled_tests", "--gtest_filter=TrickTwoAccounts." + walk});
    const int status = child.wait(240s);
    if (status < 0) child.signal(SIGKILL);
    ::unsetenv(kPortVar);
    ::unsetenv(kOutVar);
    ::unsetenv(kInVar);
    const std::string& text = child.out;
    *log = text.size() > 60000 ? text.substr(text.size() - 60000) : text;
    return status;
}

TEST(TrickTwoAccounts, ATrickMadeOnOneAccountIsSolvedOnAnother) {
    if (!haveBuiltArt()) GTEST_SKIP() << "the art is not built";
    Servers servers("two-accounts");
    ASSERT_TRUE(servers.ready());
    const fs::path aOut = servers.dir / "a.json", bOut = servers.dir / "b.json";
    std::string log;
    ASSERT_EQ(runWalk("DISABLED_AuthorLaysOutTestsAndPublishes", {}, aOut, servers.lobbyPort, &log), 0)
        << log;
    const json a = readJson(aOut);
    ASSERT_TRUE(a.is_object()) << log;
    const int32_t id = a.value("id", 0);
    ASSERT_GT(id, 0);
    const std::string tail = "t" + std::to_string(id);
    const std::string link = a.value("link", "");
    EXPECT_TRUE(link.size() > tail.size() && link.compare(link.size() - tail.size(), tail.size(), tail) == 0)
        << link;
    // The server's record of the publication: the layout, options, price tier and the test's shots.
    const json& server = a["server"];
    EXPECT_EQ(server.value("ballsStr", ""), a.value("layout", ""));
    EXPECT_EQ(server.value("shotsStr", ""), a.value("testShots", ""));
    EXPECT_EQ(server.value("options", ""), a.value("options", ""));
    EXPECT_EQ(server.value("reviewType", 0), 3);
    EXPECT_EQ(server.value("trickType", 0), 3);
    EXPECT_EQ(server.value("state", 0), 1);

    // The game's judge on the server's record: solved, ending where A's test ended.
    {
        const json in = {{"trickType", server.value("trickType", 0)},
                         {"shotLimit", server.value("shotLimit", 0)},
                         {"options", server.value("options", "")},
                         {"ballStr", server.value("ballsStr", "")},
                         {"shotsStr", server.value("shotsStr", "")}};
        const fs::path file = servers.dir / "judge.json";
        std::ofstream(file, std::ios::binary) << in.dump();
        lobbytest::ChildProcess sim(ORVANTA_SIM_BIN, {"trick", file.string()});
        ASSERT_EQ(sim.wait(60s), 0) << sim.err;
        const json verdict = json::parse(sim.out, nullptr, false);
        ASSERT_TRUE(verdict.is_object()) << sim.out;
        EXPECT_TRUE(verdict.value("solved", false)) << sim.out;
        std::vector<BallSimpleDataVo> balls;
        for (const auto& b : verdict["final"]) {
            BallSimpleDataVo v;
            v.number = b.value("number", -1);
            v.state = b.value("state", 0);
            v.renderType = b.value("renderType", 0);
            v.positionX = b.value("positionX", 0.0);
            v.positionY = b.value("positionY", 0.0);
            balls.push_back(v);
        }
        EXPECT_EQ(inNumberOrder(GameUtils::getBallsStr(balls)), inNumberOrder(a.value("final", "")))
            << "the judge ends where A's test ended";
    }

    // The publication whose shots were altered on the way: refused, still saved, listed nowhere.
    {
        const json& refused = a["refused"];
        const int32_t other = refused.value("id", 0);
        ASSERT_GT(other, 0) << refused.dump();
        EXPECT_NE(other, id);
        EXPECT_EQ(refused.value("state", -1), 0) << refused.dump();
        const json none = json::array();
        const json& listed = refused.contains("listed") ? refused["listed"] : none;
        EXPECT_TRUE(std::find(listed.begin(), listed.end(), other) == listed.end()) << refused.dump();
        EXPECT_TRUE(std::find(listed.begin(), listed.end(), id) != listed.end())
            << "the accepted trick is listed: " << refused.dump();
        const json& saved = refused["mySaved"];
        const json& published = refused["myPublished"];
        EXPECT_TRUE(std::find(saved.begin(), saved.end(), other) != saved.end()) << refused.dump();
        EXPECT_TRUE(std::find(published.begin(), published.end(), other) == published.end())
            << refused.dump();
        EXPECT_TRUE(std::find(published.begin(), published.end(), id) != published.end()) << refused.dump();
    }

    ASSERT_EQ(runWalk("DISABLED_PlayerFindsPlaysAndFinishes", aOut, bOut, servers.lobbyPort, &log), 0) << log;
    const json b = readJson(bOut);
    ASSERT_TRUE(b.is_object()) << log;
    EXPECT_EQ(b.value("gameOverType", 0), 2);
    EXPECT_TRUE(b.value("firstFinish", false));
    EXPECT_EQ(inNumberOrder(b.value("final", "")), inNumberOrder(a.value("final", "")))
        << "the same strokes end the same way";
    EXPECT_EQ(b.value("shots", ""), server.value("shotsStr", "")) << "B's strokes are A's";
    // B's play and first finish are counted on the server, and the finish's experience reaches B.
    const std::string lobbyLog = "B waits with: " + b["waiting"].dump() + "\nB called: " + b["calls"].dump() +
                                 "\nfailed: " + b["faults"].dump() +
                                 "\nlobby: " + servers.lobby->stderrSoFar() + "\ncalls: " + servers.callLog();
    EXPECT_EQ(b["server"].value("challenge", 0), 1) << lobbyLog;
    EXPECT_EQ(b["server"].value("finish", 0), 1) << lobbyLog;
    EXPECT_TRUE(b.value("gained", false)) << lobbyLog;
    EXPECT_GT(b.value("expGained", 0), 0) << lobbyLog;
    EXPECT_EQ(b.value("expShown", ""), b.value("expOfGain", "-"))
        << "the dialog showed the experience the finish brought";
    if (!b.value("lostPost", "").empty())
        std::printf("note: the first post of B's finish was lost (%s) and went with the next post\n",
                    b.value("lostPost", "").c_str());
}

}  // namespace
