// The editor's saves through the game's sync queue, remote-call client and HTTP transport against
// the loopback lobby: the server's id reaches the record, a second save before the answer never
// makes a second trick, and the saved trick's layout comes back for editing.
#include <chrono>
#include <thread>

#include "../../../server/lobby/LobbyTestSupport.h"
#include "../../view/dialog/DialogEnv.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/http/AmfHttpRemotingTransport.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "billiard/controller/other/CheckSyncReturnDatasCommand.h"
#include "billiard/controller/trick/StartEditTrickCommand.h"
#include "billiard/model/TrickEditProxy.h"
#include "billiard/model/data/server/LoginVo.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/model/player/PlayerStore.h"
#include "billiard/utils/GameUtils.h"

namespace {

using namespace billiard;
using F = VarevedGameFacade;

// Joins the editor, the player's sync queue and the remote-call client to a lobby server on the
// local machine. Answers do not arrive by themselves: pumpUntil polls the transport and runs the
// due timers, so a test that posts something must pump before it looks at the result.
class LoopbackTrickSave : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        // The table is kept in the facade singleton and outlives a fixture, so one left by an
        // earlier test is dropped before this one is configured.
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        billiard::gameTable().setTableConfig(std::make_shared<Table01Config>());
        billiard::gameTable().setBallConfig(std::make_shared<Ball01Config>(0));
        ASSERT_TRUE(lobby.start()) << lobby.startError;
        // The port is read after the lobby has started, so the addresses cannot be put together
        // any earlier.
        const std::string base = "http://127.0.0.1:" + std::to_string(lobby.port);
        // The client is shared by the whole process; an old one is removed so that calls go to
        // this run's server and transport.
        RemotingClient::destroy();
        RemotingClient::create(base + server::LobbyServer::PLAIN_PATH,
                               base + server::LobbyServer::SECURE_PATH, http, loop->timers());
        PlayerEnv pe;
        pe.msClock = [this] { return clock->nowMs(); };
        pe.timers = &loop->timers();
        pe.maxHeartByExp = [](int32_t) { return 8; };
        pe.localUserId = [] { return std::string("2001"); };
        // The store is in memory, so no sync records from an earlier run are waiting in the queue.
        player = std::make_shared<PlayerProxy>(std::make_shared<MemoryPlayerStore>(), pe);
        facade().registerProxy(player);
        facade().registerCommand<CheckSyncReturnDatasCommand>(F::SYNC_DATAS_SUCCESS);
        facade().registerCommand<StartEditTrickCommand>(F::START_EDIT_TRICK);

        TrickEditProxy::Env env;
        // These functions read the player member when they are called, not now, so the player must
        // stay set for as long as the editor may save.
        env.addSyncDatas = [this](std::vector<SyncDatasVoPtr> l) { player->addSyncDatas(std::move(l)); };
        env.replaceWaitingSyncData = [this](const SyncDatasVoPtr& s) {
            return player->replaceWaitingSyncData(s);
        };
        env.msSinceStart = [this] { return clock->nowMs(); };
        env.ballsStr = [](const std::vector<BallSimpleDataVo>& b) { return GameUtils::getBallsStr(b); };
        env.readBallsStr = [](const std::string& t, bool r) { return GameUtils::readBallsStr(t, r, true); };
        env.readShotsStr = [](const std::string& t, std::vector<HittingBallVo>& o) {
            return GameUtils::getHittingVosFromStr(t, o);
        };
        // The editor's fault function takes no argument, so the fault value is dropped on the way.
        env.fetchLayoutToEdit = [](int32_t id, std::function<void(const RemoteValue&)> result,
                                   std::function<void()> fault) {
            Remoting::getBallStrShotsStrToEdit(
                id, std::move(result), [fault = std::move(fault)](const RemotingFaultValue&) { fault(); });
        };
        env.logError = [this](const std::string& s) { errors.push_back(s); };
        edit = std::make_shared<TrickEditProxy>(std::move(env));
        facade().registerProxy(edit);

        // The tests need a logged-in player. The flag is set on an answer and on a fault alike, so
        // a refused login ends the wait at once and is then caught by the check for self().
        bool done = false;
        Remoting::didLogin1301(
            "trick-save-device", "caps", "1.24.1", RemoteValue(), RemoteValue(), false,
            [&](const RemoteValue& v) {
                done = true;
                if (auto vo = RegServerClass::read<LoginVo>(v); vo && vo->userinfoVo)
                    player->setSelf(vo->userinfoVo);
            },
            [&](const RemotingFaultValue&) { done = true; });
        ASSERT_TRUE(pumpUntil([&] { return done; }));
        ASSERT_TRUE(player->self());
    }
    void TearDown() override {
        // The client goes first because it works with the timers of the base fixture, which are
        // torn down last.
        RemotingClient::destroy();
        lobby.stop();
        edit.reset();
        player.reset();
        billiard::VarevedGameFacade::getInstance().forget(billiard::GAME_TABLE_KEY);
        DialogEnv::TearDown();
    }
    // Waits at most ten seconds of real time, measured on a steady clock so that a change of the
    // system time has no effect. The condition is asked once more at the end, so one that came
    // true in the last round still counts.
    bool pumpUntil(const std::function<bool()>& cond) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!cond() && std::chrono::steady_clock::now() < until) {
            http->poll();
            loop->timers().runDue();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }
    // Asks the server for the layout, so a comparison shows what was stored there and not what the
    // editor holds. The result is empty on a fault or when the answer has no text under
    // "ballsStr"; a call that stays unanswered fails the test.
    std::string serverBalls(int32_t id) {
        std::string balls;
        bool done = false;
        Remoting::getBallStrShotsStrToEdit(
            id,
            [&](const RemoteValue& v) {
                if (const RemoteValue* b = remoteMember(v, "ballsStr");
                    b && b->type() == RemoteValue::Type::String)
                    balls = b->asString();
                done = true;
            },
            [&](const RemotingFaultValue&) { done = true; });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return balls;
    }
    // The answer is a list of columns, and the length of the first one is taken as the number of
    // tricks. No columns or a fault give 0.
    size_t serverTrickCount() {
        size_t n = 0;
        bool done = false;
        Remoting::getMyTrickList1601(
            [&](const RemoteValue& v) {
                auto cols = remoteListItems(v);
                if (!cols.empty()) n = remoteListItems(cols[0]).size();
                done = true;
            },
            [&](const RemotingFaultValue&) { done = true; });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        return n;
    }
    // Returns the same record object the editor goes on to work with, so an id given by the server
    // later shows up in it.
    std::shared_ptr<TrickConfigVo> startNew(int type) {
        auto r = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(type));
        r->hash = "fresh";
        send(F::START_EDIT_TRICK, r);
        return r;
    }

    lobbytest::TestLobby lobby{"trick-save-e2e"};
    std::shared_ptr<AmfHttpRemotingTransport> http = std::make_shared<AmfHttpRemotingTransport>();
    std::shared_ptr<PlayerProxy> player;
    std::shared_ptr<TrickEditProxy> edit;
    std::vector<std::string> errors;
};

TEST_F(LoopbackTrickSave, TheServersIdReachesTheRecordAndTheLayoutComesBack) {
    auto r = startNew(3);
    ASSERT_EQ(edit->trickConfigVo(), r);
    // Fractions make sure that a layout rounded to whole units on its way to the server and back
    // would be noticed.
    billiard::gameTable().balls[0]->setPosition(300.5, 120.25);
    // The order matters: the first call takes the layout from the table into the record, the
    // second sends the record off.
    edit->saveEditDatas();
    edit->saveCurrEdit();
    // A new record has the id -1, so a positive one can only have come with the server's answer.
    ASSERT_TRUE(pumpUntil([&] { return r->id > 0; }));
    EXPECT_TRUE(player->storedSyncDatas().empty());
    const std::string saved = GameUtils::getBallsStr(r->balls);
    EXPECT_EQ(serverBalls(r->id), saved);

    // Editing it again later: the layout is fetched from the server and laid out as saved.
    billiard::gameTable().releaseAllBalls();
    // This record gets an id and options but no balls, so the layout can come only from the
    // server.
    auto again = std::make_shared<TrickConfigVo>(TrickEditProxy::newTrick(3));
    again->id = r->id;
    again->options = r->options;
    send(F::START_EDIT_TRICK, again);
    // The layout takes a round trip to fetch, so the table must not be read before the editor has
    // taken this record.
    ASSERT_TRUE(pumpUntil([&] { return edit->trickConfigVo() == again; }));
    // Reads the balls back from the table, so the comparison covers the fetched text, its placing
    // on the table and the way back.
    edit->saveEditDatas();
    EXPECT_EQ(GameUtils::getBallsStr(again->balls), saved);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(LoopbackTrickSave, ASecondSaveBeforeTheAnswerUpdatesTheOneNewTrick) {
    auto r = startNew(2);
    edit->saveEditDatas();
    edit->saveCurrEdit();  // posted at once
    // Moves a ball between the saves so that the two layouts differ and the last check can tell
    // which one was stored.
    billiard::gameTable().balls[1]->setPosition(500, 300);
    edit->saveEditDatas();
    edit->saveCurrEdit();  // held until the id arrives
    const std::string second = GameUtils::getBallsStr(r->balls);
    // The id alone is not enough: it comes with the first answer, while the second save may still
    // be in the queue. An empty queue shows that this one has been answered as well.
    ASSERT_TRUE(pumpUntil([&] { return r->id > 0 && player->storedSyncDatas().empty(); }));
    EXPECT_FALSE(edit->hasUnansweredAdd());
    EXPECT_EQ(serverTrickCount(), 1u);
    // Together with the count of 1 this shows that the second layout replaced the first on the
    // same trick and was not lost.
    EXPECT_EQ(serverBalls(r->id), second);
}

}  // namespace
