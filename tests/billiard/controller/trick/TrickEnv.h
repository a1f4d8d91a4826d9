/*
 * A fixture for tests of trick commands in which the services are lambdas over plain fields. A
 * test sets fields such as coins, prices or flags, runs a command through runNamed and then reads
 * the recorded lists. Remote calls leave their answer and fault functions in the fixture, and the
 * test calls them to play the server. Notifications land in a list and not in a facade, so a
 * command's sends do not set off other commands. The static helpers build records and byte blocks,
 * including blocks of a wrong length.
 */
#pragma once

#include <gtest/gtest.h>

#include <any>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "billiard/LangCfgLoader.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/controller/trick/TrickCommandServices.h"
#include "billiard/model/game/TopTipsVo.h"
#include "platform/mvc/Notification.h"

namespace billiard::tricktest {

using F = VarevedGameFacade;

// One notification as sent. The body keeps its type inside the std::any, so topTip and recordIn
// have to ask for the exact type.
struct Sent {
    std::string name;
    std::any body;
};

// Trick commands over recording services: every notification, question, sync record and remote
// call is kept; the lobby server's answers are given by the test.
class TrickEnv : public ::testing::Test {
  public:
    void SetUp() override {
        CC::setLANG("en");
        // The path starts at the source directory set at build time, so the texts are found from
        // any working directory.
        std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/assets/xml/lang_en.xml");
        std::stringstream ss;
        ss << in.rdbuf();
        LangCfgLoader::initLangCfg(ss.str());
        svc = std::make_shared<TrickCommandServices>();
        svc->send = [this](const std::string& n, std::any b) { sent.push_back({n, std::move(b)}); };
        svc->logError = [this](const std::string& l) { errors.push_back(l); };
        // The call is recorded before canInit is returned, so a refused start shows up in inits as
        // well.
        svc->initGameData = [this](const TrickServerInfoVoPtr& r, bool watch) {
            inits.push_back({r, watch});
            return canInit;
        };
        svc->gameRecord = [this] { return gameRecord; };
        svc->setShowCurrTaskInfo = [this](bool v) { taskInfo.push_back(v); };
        svc->localGameAimTools = [this] { return aimTools; };
        svc->clearLocalGameAimTools = [this] { aimTools = {0, 0, 0}; };
        // The count goes up only when there is a trick to lay out; with edited unset the command
        // gets null and laid stays as it was.
        svc->layEditedTrick = [this] {
            if (edited) ++laid;
            return edited;
        };
        svc->inTrickScene = [this] { return inTrickScene; };
        svc->selectedCueId = [] { return std::string("cue1001"); };
        svc->selfUserId = [this] { return selfId; };
        // Reading and setting share one field, so coins taken by a command are gone when the next
        // one asks.
        svc->selfCoins = [this] { return coins; };
        svc->setSelfCoins = [this](int32_t c) { coins = c; };
        svc->setHeartDatas = [this](int32_t h, std::optional<double>) { hearts.push_back(h); };
        svc->isTrickEditor = [this] { return editor; };
        svc->addSyncDatas = [this](std::vector<SyncDatasVoPtr> r) {
            for (auto& x : r) syncs.push_back(x);
        };
        svc->taskCountsTricks = [this] { return taskCounts; };
        // The query and the add below work on the same set, so a trick marked by one command
        // counts as played for the next.
        svc->isTrickPlayed = [this](int32_t id) { return played.count(id) > 0; };
        svc->addTrickPlayed = [this](int32_t id) { played.insert(id); };
        svc->isTrickReviewBuyed = [this](int32_t id) { return bought.count(id) > 0; };
        svc->addTrickReviewBuyed = [this](int32_t id) { bought.insert(id); };
        svc->currPlayRoomType = [this] { return listRoom; };
        svc->currRankStart = [] { return 12; };
        // A type that is not in the table costs 0.
        svc->reviewPrice = [this](int32_t type) {
            auto it = prices.find(type);
            return it == prices.end() ? 0 : it->second;
        };
        // Written as room and start in one text, so a list opened for room "a" at 12 is kept as
        // "a@12".
        svc->showTrickList = [this](const std::string& room, int start) {
            lists.push_back(room + "@" + std::to_string(start));
        };
        svc->ask = [this](const std::string& text, const std::string& no, const std::string& yes,
                          NoteVo note) {
            questions.push_back({text, no, yes, std::move(note)});
        };
        svc->showWait = [this](const std::string& text) { waits.push_back(text); };
        // The callbacks are kept and not called. A second call replaces them, so they belong to
        // the latest entry in plays.
        svc->playTrickshot1502 = [this](int32_t id, int32_t type, bool first,
                                        std::function<void(std::shared_ptr<TrickPlayVo>)> answer,
                                        std::function<void()> fault) {
            plays.push_back({id, type, first});
            playAnswer = std::move(answer);
            playFault = std::move(fault);
        };
        svc->watchReview1109 = [this](int32_t id,
                                      std::function<void(std::optional<std::vector<uint8_t>>)> answer,
                                      std::function<void()> fault) {
            watches.push_back(id);
            watchAnswer = std::move(answer);
            watchFault = std::move(fault);
        };
        // Gives back the number of bytes instead of a real layout: 55 bytes become "balls:55". A
        // test can thus tell which block reached the converter without decoding it.
        svc->ballBinToStr = [](const std::vector<uint8_t>& b) {
            return std::optional<std::string>("balls:" + std::to_string(b.size()));
        };
        svc->shotBinToStr = [](const std::vector<uint8_t>& b) {
            return std::optional<std::string>("shots:" + std::to_string(b.size()));
        };
        // Calls one of the two functions before it returns, so a command under test goes on within
        // the same execute call.
        svc->ensureTrickState = [this](std::function<void()> then, std::function<void()> failed) {
            ++stateReads;
            if (stateReadable)
                then();
            else
                failed();
        };
    }

    // Builds the command directly on the services and runs it without a facade. The records are
    // not cleared between runs, so several commands in one test add to the same lists.
    template <class C>
    void runNamed(const std::string& name, std::any body = {}) {
        C command(svc);
        command.execute(platform::mvc::Notification(name, std::move(body)));
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& s : sent) out.push_back(s.name);
        return out;
    }
    // Returns the first match in sending order, or null. The pointer goes into the sent list, so
    // it must not be used after a further send.
    const Sent* find(const std::string& name) const {
        for (const auto& s : sent)
            if (s.name == name) return &s;
        return nullptr;
    }
    // Gives an empty text both when no tip was sent and when its body has another type.
    std::string topTip() const {
        const Sent* s = find(F::SHOW_TOP_TIPS);
        const auto* vo = s ? std::any_cast<TopTipsVo>(&s->body) : nullptr;
        return vo ? vo->tipsTxt : std::string();
    }
    // The author differs from selfId, so by default the player meets someone else's trick. Review
    // type 2 stands at 300 in the price table, which the starting 500 coins cover.
    static TrickServerInfoVoPtr trick(int32_t id, int32_t type = 2) {
        auto r = std::make_shared<TrickServerInfoVo>();
        r->id = id;
        r->trickType = type;
        r->shotLimit = 3;
        r->userId = "author1";
        r->reviewType = 2;
        return r;
    }
    // Accepts null, so the result of find can be passed in directly even when nothing was sent.
    static TrickServerInfoVoPtr recordIn(const Sent* s) {
        const auto* p = s ? std::any_cast<TrickServerInfoVoPtr>(&s->body) : nullptr;
        return p ? *p : nullptr;
    }
    // Layout bytes of n balls, with extra bytes past the positions (negative: that many short).
    static std::vector<uint8_t> layoutBytes(int n, int extra = 0) {
        // One count byte, then 2 and 16 bytes for each ball: 3 balls make 1 + 6 + 48 = 55, and an
        // extra of -1 makes 54. A negative sum is raised to 0 before the cast, which would
        // otherwise turn it into a huge size.
        std::vector<uint8_t> b(static_cast<size_t>(std::max(0, 1 + 2 * n + 16 * n + extra)), 0);
        // The count is stored as a signed byte, so -1 becomes 255. An empty block has no place for
        // it and stays empty.
        if (!b.empty()) b[0] = static_cast<uint8_t>(static_cast<int8_t>(n));
        return b;
    }
    static std::vector<uint8_t> shotBytes(int n, int power = 80, int extra = 0) {
        // Like the ball layout but with 64 bytes for each shot: 2 shots make 1 + 4 + 128 = 133.
        std::vector<uint8_t> b(static_cast<size_t>(std::max(0, 1 + 2 * n + 64 * n + extra)), 0);
        if (b.empty()) return b;
        b[0] = static_cast<uint8_t>(static_cast<int8_t>(n));
        // The powers follow the count byte and n further bytes, so for 2 shots they sit at 3 and
        // 4. The size check keeps the writes inside a shortened block: cut to 4 bytes, it gets
        // just the first power.
        for (int i = 0; i < n && static_cast<size_t>(1 + n + i) < b.size(); ++i)
            b[static_cast<size_t>(1 + n + i)] = static_cast<uint8_t>(power);
        return b;
    }

    struct Init {
        TrickServerInfoVoPtr record;
        bool watch;
    };
    struct Question {
        std::string text, no, yes;
        NoteVo note;
    };
    struct Play {
        int32_t id, type;
        bool first;
    };

    TrickCommandServicesPtr svc;
    std::vector<Sent> sent;
    std::vector<std::string> errors, lists, waits;
    std::vector<Init> inits;
    std::vector<bool> taskInfo;
    std::vector<int32_t> hearts, watches;
    std::vector<SyncDatasVoPtr> syncs;
    std::vector<Question> questions;
    std::vector<Play> plays;
    // These stay empty until a command has made the matching call, and calling an empty
    // std::function throws, so the command has to run first.
    std::function<void(std::shared_ptr<TrickPlayVo>)> playAnswer;
    std::function<void()> playFault, watchFault;
    std::function<void(std::optional<std::vector<uint8_t>>)> watchAnswer;
    std::set<int32_t> played, bought;
    std::map<int32_t, int32_t> prices{{1, 100}, {2, 300}, {3, 600}, {4, 1000}};
    std::array<int, 3> aimTools{0, 0, 0};
    // Both start as null, which stands for no running game and no trick in the editor.
    TrickServerInfoVoPtr gameRecord, edited;
    std::optional<std::string> listRoom;
    std::string selfId = "player9";
    int32_t coins = 500;
    int laid = 0, stateReads = 0;
    // When set to false, ensureTrickState takes the failed path, though the read is still counted.
    bool stateReadable = true;
    bool canInit = true, inTrickScene = false, editor = false, taskCounts = false;
};

}  // namespace billiard::tricktest
