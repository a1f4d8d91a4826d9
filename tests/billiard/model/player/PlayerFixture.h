/*
 * Supplies the surroundings for the player tests: a PlayerProxy on in-memory stores, a clock that
 * moves only when told to, and a lobby server whose answers the test gives by hand. PlayerFixture
 * passes its own fields to the player as callbacks, so a test steers the player by changing those
 * fields and reads back errors, tips and notifications from them. SetUp must create the remoting
 * client and the player before the recorder, and TearDown empties the shared facade and client
 * again.
 */
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/model/data/server/Md5.h"
#include "billiard/model/player/PlayerProxy.h"
#include "platform/core/Timers.h"
#include "platform/mvc/Mediator.h"

namespace billiard::testing {

// Hears the given notifications and keeps their names and bodies in order.
class RecorderMediator : public platform::mvc::Mediator {
  public:
    // The name parameter lets a test register a second recorder beside the fixture's own.
    explicit RecorderMediator(std::vector<std::string> names, std::string mediatorName = "Recorder")
        : Mediator(std::move(mediatorName)), _names(std::move(names)) {}
    std::vector<std::string> listNotificationInterests() const override { return _names; }
    void handleNotification(const platform::mvc::Notification& note) override {
        names.push_back(note.name());
        bodies.push_back(note.body());
    }
    // Counts exact matches since names was last cleared.
    size_t count(const std::string& n) const {
        size_t c = 0;
        for (const auto& x : names) c += x == n;
        return c;
    }
    // names[i] and bodies[i] belong to the same notification, so clear both before using one index
    // for the two.
    std::vector<std::string> names;
    std::vector<std::any> bodies;

  private:
    std::vector<std::string> _names;
};

// A notification outside this list is not recorded, and a count of 0 for it proves nothing.
// CAN_MERGE_USER is one such, and its test brings its own recorder.
inline std::vector<std::string> playerNotes() {
    using F = VarevedGameFacade;
    return {F::UPDATE_SELF_DIAMONDS,
            F::UPDATE_SELF_COIN,
            F::UPDATE_OPPONENT_COIN,
            F::UPDATE_SELF_INFO,
            F::UPDATE_AIM_TOOLS_VIEW,
            F::UPDATE_OPPONENT_INFO,
            F::HEAET_UPDATE_REMOTE_VAL,
            F::GET_USER_DETAIL_SUCCESS,
            F::GET_USER_DETAIL_FAILT,
            F::SYNC_DATAS_SUCCESS,
            F::SYNC_DATAS_FAULT,
            F::CHANGE_MOBILE_CTR_MODE,
            F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY,
            F::CHECK_LEVEL_UP_AWARD,
            F::GC_SUBMIT_SCORE_TOTAL_COINS,
            F::GC_SUBMIT_SCORE_WIN_COINS};
}

// A player model on in-memory stores, a virtual clock and the scripted lobby server.
struct PlayerFixture : ::testing::Test {
    // Declared before timers, which is built on it. Tests advance the clock and then call
    // timers.runDue() to let due timers fire.
    platform::VirtualClock clock{1000};
    platform::TimerService timers{clock};
    // Calendar time in milliseconds, separate from clock: advancing one leaves the other where it
    // was, so a test that needs both must move both.
    int64_t wall = 1700000000000;
    double rnd = 0.5;
    std::shared_ptr<MemoryPlayerStore> store = std::make_shared<MemoryPlayerStore>();
    std::shared_ptr<ScriptedRemotingTransport> server = std::make_shared<ScriptedRemotingTransport>();
    std::shared_ptr<PlayerProxy> player;
    std::shared_ptr<RecorderMediator> rec;
    std::vector<std::string> errors;
    std::vector<std::string> tips;
    std::vector<SyncDatasVoPtr> cueRecords;  // what the cue inventory still holds
    int normalPaid = 0;

    VarevedGameFacade& facade() { return VarevedGameFacade::getInstance(); }

    // Callbacks not set here stay as PlayerEnv leaves them until a test assigns them through
    // player->env(). The lambdas point to this fixture, so a proxy must not call them after it is
    // gone.
    PlayerEnv env() {
        PlayerEnv e;
        e.msClock = [this] { return clock.nowMs(); };
        e.wallClock = [this] { return wall; };
        // The first call gives about 0.501, the next 0.502, so values differ within a test yet
        // repeat from run to run.
        e.random = [this] { return rnd += 0.001; };
        e.timers = &timers;
        e.logError = [this](const std::string& s) { errors.push_back(s); };
        e.showTopTips = [this](const std::string& s) { tips.push_back(s); };
        e.text = [](const std::string& n) {
            return n == "localLimitLeftTips" ? std::string("{val} games left") : n;
        };
        e.localUserId = [] { return std::string("2001"); };
        e.localUsername = [] { return std::string("Single Player"); };
        e.localGoldenCoin = [] { return 1000; };
        e.localDiamonds = [] { return 10; };
        e.localHeart = [] { return 5; };
        e.getLocalAimTools = [] { return std::vector<int32_t>{1, 2, 3}; };
        e.heartRecoverTime = [] { return 600000; };
        e.maxHeartByExp = [](int32_t) { return 5; };
        e.betByRoomType = [](const std::string& room) { return room == "200001" ? 100 : 0; };
        e.getCueSyncDatas = [this] { return cueRecords; };
        e.clearCueSyncDatas = [this](const std::vector<SyncDatasVoPtr>& answered) {
            for (const auto& a : answered) {
                // Compares hashes, not pointers, so a record rebuilt from an answer still removes
                // its original. Unanswered records stay.
                std::erase_if(cueRecords, [&](const SyncDatasVoPtr& c) { return c->hash() == a->hash(); });
            }
        };
        e.payAndStartNextNormalTask = [this] { ++normalPaid; };
        return e;
    }

    void SetUp() override {
        // Facade and client are shared by the whole process, so leftovers go first.
        facade().clear();
        RemotingClient::destroy();
        RemotingClient::create("http://lobby/amf", "https://lobby/amf", server, timers);
        makePlayer();
        // Registered last, so its lists start without the notifications of the player's own setup.
        rec = std::make_shared<RecorderMediator>(playerNotes());
        facade().registerMediator(rec);
    }
    void TearDown() override {
        facade().clear();
        RemotingClient::destroy();
    }
    void makePlayer() {
        player = std::make_shared<PlayerProxy>(store, env());
        facade().registerProxy(player);
        player->initLocalSelf();
    }

    static SyncDatasVoPtr record(int32_t type, RemoteValue datas = RemoteValue(), std::string hash = "",
                                 std::string room = "") {
        auto s = std::make_shared<SyncDatasVo>();
        s->dataType = type;
        s->datas = std::move(datas);
        if (!hash.empty()) s->setHash(hash);
        s->roomType = std::move(room);
        return s;
    }
    // Five hearts equal the maximum from maxHeartByExp, so this user starts no heart countdown
    // unless a test lowers the value.
    static UserInfoVoPtr user(const std::string& id, int32_t coin = 500) {
        auto u = std::make_shared<UserInfoVo>();
        u->userId = id;
        u->username = "u" + id;
        u->coin = coin;
        u->heart = 5;
        u->aimTools = {0, 0, 0};
        return u;
    }
    // The server's answer to a sync post: the user record and the processed records.
    static RemoteValue syncAnswer(const UserInfoVoPtr& u, const std::vector<SyncDatasVoPtr>& replies = {}) {
        auto o = platform::makeAmfObject("zdv.billards.vo.ReturnSyncDataVo");
        // A null user becomes an empty value, which allows an answer that carries records only.
        o->set("userinfoVo", u ? u->toAmf() : RemoteValue());
        std::vector<RemoteValue> items;
        for (const auto& r : replies) items.push_back(r->toAmf(false));
        o->set("syncDatas", makeRemoteList(items));
        return RemoteValue(o);
    }
    // Hashes carried by a recorded postSyncDatas191 call.
    std::vector<std::string> postedHashes(size_t call) const {
        std::vector<std::string> out;
        const auto& c = server->call(call);
        if (c.params.empty()) return out;
        for (const auto& item : remoteListItems(c.params[0])) {
            auto s = SyncDatasVo::fromAmf(item);
            // The mark keeps the positions of the other records intact when one cannot be decoded.
            out.push_back(s ? s->hash() : "?");
        }
        return out;
    }
    std::vector<std::string> storedHashes() {
        std::vector<std::string> out;
        for (const auto& s : player->storedSyncDatas()) out.push_back(s->hash());
        return out;
    }
};

}  // namespace billiard::testing
