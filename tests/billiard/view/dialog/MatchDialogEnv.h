/*
 * Sets up match dialogs that run on real layouts and textures while the services behind them are
 * stubs. SetUp loads the assets, makes the players and wires the dialogs to the object built by
 * services(). The stubs read the fixture's fields when they are called, so a test steers a dialog
 * by changing a field, even while it is open. Actions are written as text lines to one list in the
 * order they happen, which countCalls() searches by prefix.
 */
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DialogEnv.h"
#include "billiard/view/dialog/MatchDialogServices.h"
#include "billiard/view/dialog/MatchDialogs.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/Gpu2DUtils.h"

// The dialog environment with the built atlases and the shipped layouts, and the match dialogs
// wired to services that answer from the fixture's fields and record every call.
class MatchDialogEnv : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        // The textures come from the build directory and the layouts from the source tree, so the
        // assets have to be built before these tests can run.
        store = std::make_unique<common::A>(
            std::vector<std::string>{std::string(ORVANTA_BUILD_ASSETS_DIR) + "/textures",
                                     std::string(ORVANTA_SOURCE_DIR) + "/assets/layouts"});
        store->startLoad();
        // The players exist before the wiring, so a service asked during it would not return null.
        // A derived fixture can still replace them after this SetUp.
        self = user("100123", "Alice", 40);
        oppo = user("1", "Computer", 12);
        billiard::MatchDialogs::wire(services());
    }
    // Undoes SetUp in reverse: the asset store was made after the base environment and goes before
    // it.
    void TearDown() override {
        store.reset();
        DialogEnv::TearDown();
    }

    static billiard::UserInfoVoPtr user(const std::string& id, const std::string& name, int exp) {
        auto u = std::make_shared<billiard::UserInfoVo>();
        u->userId = id;
        u->username = name;
        u->exp = exp;
        return u;
    }

    // The services the dialogs are made with; a test may change a member before the first show.
    std::shared_ptr<billiard::MatchDialogServices> services() {
        // Later calls return the same object, so a member replaced by a test is replaced for the
        // wired dialogs too.
        if (svc) return svc;
        using S = billiard::MatchDialogServices;
        svc = std::make_shared<S>();
        // Capturing the fixture and not the value is what keeps the answers current: coins set to
        // 5080 in mid-test are what the next selfCoins() call returns.
        svc->edition = [this] { return edition; };
        svc->isPad = [this] { return pad; };
        svc->self = [this] { return self; };
        svc->opponent = [this] { return oppo; };
        svc->isLogin = [this] { return login; };
        svc->selfCoins = [this] { return coins; };
        svc->selfHearts = [this] { return hearts; };
        svc->isSocialUser = [this] { return social; };
        svc->postLBWinCoins = [this](int32_t v) { calls.push_back("postLBWinCoins " + std::to_string(v)); };
        svc->postLBTotalCoins = [this] { calls.push_back("postLBTotalCoins"); };
        svc->postLBTimeScore = [this](int32_t v) { calls.push_back("postLBTimeScore " + std::to_string(v)); };
        svc->postLBTimeSpend = [this](int32_t v) { calls.push_back("postLBTimeSpend " + std::to_string(v)); };
        // Keeps the records themselves as well as the call, so a test can look at what was to be
        // synced.
        svc->addSyncDatas = [this](const std::vector<billiard::SyncDatasVoPtr>& l) {
            for (auto& r : l) synced.push_back(r);
            calls.push_back("addSyncDatas");
        };
        svc->socketConnected = [this] { return connected; };
        svc->socketDisconnectCode = [this] { return closeCode; };
        svc->socketDisconnect = [this] { calls.push_back("socketDisconnect"); };
        svc->sendExitWaitRoom = [this] { calls.push_back("sendExitWaitRoom"); };
        svc->sendGameOverReply = [this](bool r) {
            calls.push_back(std::string("sendGameOverReply ") + (r ? "1" : "0"));
        };
        svc->clearReconnCount = [this] { calls.push_back("clearReconnCount"); };
        // An unknown type gives no value at all, which a dialog can tell apart from a
        // configuration full of zeros.
        svc->multipleConfig = [this](const std::string& t) -> std::optional<billiard::MultipleModeVo> {
            auto it = multiples.find(t);
            if (it == multiples.end()) return std::nullopt;
            return it->second;
        };
        svc->onlineVsFriendRoom = [this] { return vsFriendRoom; };
        // Room types missing from the map answer -1, so a configured minimum of 0 stays distinct
        // from none.
        svc->minCoinByRoomType = [this](const std::string& t) {
            auto it = minCoins.find(t);
            return it == minCoins.end() ? -1 : it->second;
        };
        svc->vsFriendOpenUrl = [] { return std::string("http://127.0.0.1:8080/Pool/open.jsp?v"); };
        // A missing id gives null, which is how emptying the map stands for having nothing to
        // share.
        svc->feedConfig = [this](int32_t id) -> std::shared_ptr<billiard::PostFeedVo> {
            auto it = feeds.find(id);
            return it == feeds.end() ? nullptr : it->second;
        };
        // Asks contains() first, so an absent key is reported as no value and a stored null as a
        // value.
        svc->getConfigFromSO = [this](const std::string& k) -> std::optional<nlohmann::json> {
            if (!stored.contains(k)) return std::nullopt;
            return stored[k];
        };
        svc->setConfigToSO = [this](const std::string& k, const nlohmann::json& v) { stored[k] = v; };
        svc->timeModeRoomType = [] { return std::string("119806"); };
        svc->timeModeRules = [this] { return rules; };
        svc->timeModeHighScore = [this] { return highScore; };
        svc->timeModeHighTime = [this] { return highTime; };
        svc->timeModeResult = [this] { return result; };
        svc->multipleParts = [this] { return parts; };
        svc->currentEnterGameVo = [this] { return currentGame; };
        // Besides being recorded, this really drops the current game, so a later
        // currentEnterGameVo() call comes back empty.
        svc->clearGameData = [this] {
            calls.push_back("clearGameData");
            currentGame.reset();
        };
        svc->startTimeModeReplay = [this](const billiard::EnterGameVo& vo) {
            calls.push_back("startTimeModeReplay " + vo.roomTypeStr());
        };
        // The pointer form of any_cast gives null for an empty body or another type instead of
        // throwing, so both count as no answer.
        svc->readRoomAnswer = [](const std::any& body) -> std::optional<S::RoomAnswer> {
            if (const auto* a = std::any_cast<S::RoomAnswer>(&body)) return *a;
            return std::nullopt;
        };
        svc->reviewSavedId = [this] { return reviewId; };
        svc->showTaskInfoOnTopTips = [this](const billiard::TaskInfoVoPtr& n,
                                            const billiard::TaskInfoVoPtr& d) {
            calls.push_back(std::string("showTaskInfoOnTopTips") + (n ? " normal" : "") +
                            (d ? " daily" : ""));
            // The task notices announce their experience at once, as the task model does.
            if (taskExp > 0) send(billiard::VarevedGameFacade::SHOW_TASK_ADD_EXPS, taskExp);
        };
        svc->showUserDetail = [this](const billiard::UserInfoVoPtr& u) {
            calls.push_back("showUserDetail " + u->userId);
        };
        svc->showTaskInfoAtGameOver = [this](const billiard::TaskInfoVoPtr&, const billiard::TaskInfoVoPtr&) {
            calls.push_back("showTaskInfoAtGameOver");
        };
        svc->showTaskListDialog = [this] { calls.push_back("showTaskListDialog"); };
        svc->showRankPositionDialog = [this] { calls.push_back("showRankPositionDialog"); };
        svc->showStartGame = [this](const billiard::EnterGameVo& vo) {
            calls.push_back("showStartGame " + vo.roomTypeStr());
        };
        svc->showVsFriendStartGameDialog = [this](const std::string& code, const std::string& id) {
            calls.push_back("showVsFriendStartGameDialog " + code + " " + id);
        };
        svc->logError = [this](const std::string& line) { errors.push_back(line); };
        return svc;
    }

    // Counts the calls that begin with the prefix, over everything recorded since the list was
    // last cleared. "postLB" takes in all the posts, "postLBWinCoins 100" only those whose text
    // goes on with that figure. Comparing the result of rfind at position 0 adds 1 for a match and
    // 0 otherwise.
    size_t countCalls(const std::string& prefix) const {
        size_t n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    std::unique_ptr<common::A> store;
    std::shared_ptr<billiard::MatchDialogServices> svc;
    billiard::MatchDialogServices::Edition edition = billiard::MatchDialogServices::Edition::Pc;
    bool pad = true, login = true, social = false, connected = false;
    int coins = 5000, hearts = 5, closeCode = 0;
    billiard::UserInfoVoPtr self, oppo;
    std::map<std::string, billiard::MultipleModeVo> multiples;
    // A friend room with a stake of 25 is set from the start; a test that needs none resets it.
    std::optional<billiard::MatchDialogServices::Room> vsFriendRoom =
        billiard::MatchDialogServices::Room{"108003", 25};
    std::map<std::string, int> minCoins;
    std::map<int, std::shared_ptr<billiard::PostFeedVo>> feeds;
    nlohmann::json stored = nlohmann::json::object();
    billiard::MatchDialogServices::TimeModeRules rules;
    int highScore = 0, highTime = 0;
    billiard::MatchDialogServices::TimeModeResult result;
    // Combo 1 with nothing for one shot or foul, which adds up to a multiplier of 1.
    billiard::MatchDialogServices::MultipleParts parts{1, 0, 0};
    std::optional<billiard::EnterGameVo> currentGame;
    // Zero stands for no saved review, so the dialogs start without the button to watch one.
    uint32_t reviewId = 0;
    int taskExp = 0;
    // Errors have a list of their own, so a logged line does not disturb tests that compare the
    // calls exactly.
    std::vector<std::string> calls, errors;
    std::vector<billiard::SyncDatasVoPtr> synced;
};
