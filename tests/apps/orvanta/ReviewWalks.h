#pragma once

// Steps the review walks share: the game logged in with the test lobby on a device of its own,
// the live table's balls text, the replay played to its end, and the game's own turns of an
// online match struck at the nearest ball.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LoopbackServers.h"
#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/controller/game/NoteRecorder.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ReviewMyRecordProxy.h"
#include "billiard/model/data/server/GameReviewFullVo.h"
#include "billiard/model/game/NormalGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/GameUtils.h"
#include "billiard/utils/ReviewUtils.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/AwardDialogMediator.h"
#include "billiard/view/dialog/ReviewOverDialogMediator.h"
#include "billiard/view/dialog/SystemInfoDialogMedaitor.h"

namespace apptest {

// A recorded review of the own player (the review fixture's game), held in the full-review cache
// as the lists leave it; null when the fixture does not read or there is no cache.
inline std::shared_ptr<billiard::GameReviewFullVo> cacheOwnReview(uint32_t id) {
    std::ifstream in(std::string(ORVANTA_SOURCE_DIR) + "/tests/fixtures/review/review_input.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto input = nlohmann::json::parse(text.str(), nullptr, false);
    auto* player = billiard::PlayerProxy::proxy();
    auto* cache = billiard::ReviewMyRecordProxy::proxy();
    if (input.is_discarded() || !cache) return nullptr;
    auto d = std::make_shared<billiard::GameReviewFullVo>();
    d->id = id;
    d->userId = player && player->self() ? player->self()->userId : std::string("self");
    d->username = "Owner";
    d->oppoId = "opponent";
    d->oppoUsername = "Rival";
    d->reviewType = 1;
    d->gameDatas = input["gameDatas"].get<std::string>();
    d->specDatas = input["specDatas"].get<std::string>();
    if (!billiard::ReviewUtils::genReviewDetail(*d)) return nullptr;
    cache->addFullVo(d);
    return d;
}

// The balls in play on the live table as a balls text; without the cue ball when asked.
inline std::string liveBallsStr(bool withCueBall = true) {
    using namespace billiard;
    std::vector<BallSimpleDataVo> out;
    for (const auto& b : billiard::gameTable().balls) {
        if (!b || b->state() != BallData::nSTATE_IN_PLAY || (!withCueBall && b->number() == 0)) continue;
        BallSimpleDataVo s;
        s.number = b->number();
        s.state = b->state();
        s.renderType = b->renderType();
        s.positionX = b->positionX();
        s.positionY = b->positionY();
        out.push_back(s);
    }
    return GameUtils::getBallsStr(out);
}

// The balls text of snapshots as `orvanta-sim review` prints them.
inline std::string ballsStrOf(const json& snapshots) {
    std::vector<billiard::BallSimpleDataVo> v;
    for (const auto& b : snapshots)
        v.push_back({b["number"].get<int>(), b["state"].get<int>(), b["renderType"].get<int>(),
                     b["positionX"].get<double>(), b["positionY"].get<double>()});
    return billiard::GameUtils::getBallsStr(v);
}

// The snapshots without the cue ball.
inline json withoutCueBall(const json& snapshots) {
    json out = json::array();
    for (const auto& b : snapshots)
        if (b["number"].get<int>() != 0) out.push_back(b);
    return out;
}

inline size_t cueBallsIn(const json& snapshots) {
    size_t n = 0;
    for (const auto& b : snapshots) n += b["number"].get<int>() == 0 ? 1 : 0;
    return n;
}

// The one result object a headless player printed last.
inline json resultOf(const lobbytest::ChildProcess& c) {
    const std::string& o = c.out;
    auto end = o.find_last_not_of('\n');
    if (end == std::string::npos) return json();
    auto start = o.rfind('\n', end);
    return json::parse(o.substr(start == std::string::npos ? 0 : start + 1, end + 1), nullptr, false);
}

// Whether a balls text has the cue ball in play.
inline bool hasCueBall(const std::string& ballsStr) {
    const std::string numbers = ballsStr.substr(0, ballsStr.find(';'));
    return ("," + numbers + ",").find(",0,") != std::string::npos;
}

inline bool reviewOverShown() {
    auto d = billiard::ReviewOverDialogMediator::mediator();
    return d && d->isShow();
}

// The replay on the game's own clock until the review-over dialog opens.
inline bool playReviewToTheEnd(AppRun& run) {
    for (int t = 0; t < 900000 && !reviewOverShown(); t += 50) run.app->advance(50, 50);
    return reviewOverShown();
}

inline bool inLobbyLoggedIn() {
    using billiard::MainMediator;
    return MainMediator::currScene() == MainMediator::LOBBY && billiard::ConfigProxy::proxy() &&
           billiard::ConfigProxy::proxy()->isLogin();
}

// The notice that the opponent of an online match is gone, when it is open: the person may end
// the match from it.
inline std::shared_ptr<billiard::SystemInfoDialogMedaitor> opponentLeftNotice() {
    auto info = billiard::SystemInfoDialogMedaitor::mediator();
    return info && info->isShow() && info->shownText() == billiard::S::sysDialogTipsOnlyOne() ? info
                                                                                              : nullptr;
}

inline void closeAwardDialog(AppRun& run) {
    closeAwardIfShown(run);
}

// The game started offscreen in a fresh data folder on a device of its own, logged in to the test
// lobby, with a recorder of the notifications named.
struct LoggedInRun {
    LoggedInRun(const std::string& name, const std::string& machineId, int lobbyPort,
                std::vector<std::string> launchArgs = {})
        : run(name), transport(std::make_shared<ToTestLobby>(lobbyPort)) {
        std::ofstream(run.options.machineIdFile) << machineId << "\n";
        run.options.remotingTransport = transport;
        run.options.launchArgs = std::move(launchArgs);
    }
    ~LoggedInRun() {
        if (recorder) VarevedGameFacade::getInstance().removeMediator(recorder->getMediatorName());
        transport->http.detach();
    }
    void start(const std::string& recorderName, std::vector<std::string> heard = {}) {
        ASSERT_TRUE(run.start()) << run.why;
        transport->http.attach(run.app->loop());
        for (const char* n : {F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, F::REVIEW_UPDATE_SHARED_ID,
                              F::REVIEW_START_WATCH_GAME_REVIEW, F::START_HITTING_BALL_WITH_VO})
            heard.push_back(n);
        recorder = std::make_shared<billiard::NoteRecorder>(std::move(heard), recorderName);
        VarevedGameFacade::getInstance().registerMediator(recorder);
        ASSERT_TRUE(runUntil(run, [&] { return run.app->interactive(); }));
    }
    AppRun run;
    std::shared_ptr<ToTestLobby> transport;
    std::shared_ptr<billiard::NoteRecorder> recorder;
};

// The game's own turns of an online match, each struck once at the nearest object ball after the
// stick has settled; a call per frame.
class OwnTurns {
  public:
    explicit OwnTurns(AppRun& run) : _run(run) {}
    void step() {
        using namespace billiard;
        auto* g = NormalGameDataProxy::proxy();
        auto* t =
            VarevedGameFacade::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME).get();
        if (!g || !t || g->isGameOver()) return;
        const int hc = static_cast<int>(g->getTotalHittingBallCount());
        const bool ownTurn = g->currPlayer() == 0 && g->canMoveBall() && !g->inHittingBall() &&
                             t->gameTop() && !t->isMoveTimerRunning() && hc != _struckAt;
        const int64_t now = _run.app->loop().nowMs();
        if (!ownTurn) {
            _aimAt = -1;
            return;
        }
        if (_aimAt < 0) _aimAt = now + 700;  // the stick arrives and the controls settle
        if (now < _aimAt) return;
        _aimAt = -1;
        _struckAt = hc;
        const auto& cue = billiard::gameTable().guideBall;
        BallPtr best;
        double bestD = 1e9;
        for (const auto& b : billiard::gameTable().balls) {
            if (!b || b == cue || b->state() != BallData::nSTATE_IN_PLAY) continue;
            const double d = std::hypot(b->positionX() - cue->positionX(), b->positionY() - cue->positionY());
            if (d < bestD) bestD = d, best = b;
        }
        if (!best) return;
        VarevedGameFacade::getInstance().sendNotification(F::UPDATE_CUE_VELOCITY_WITH_POSITION,
                                                          best->positionClone());
        VarevedGameFacade::getInstance().sendNotification(F::UPDATE_CUE_POWER_AND_VIEW, 60);
        if (t->operEvtStartHitBall()) ++_shots;
    }
    int shots() const { return _shots; }

  private:
    AppRun& _run;
    int64_t _aimAt = -1;
    int _struckAt = -1;
    int _shots = 0;
};

}  // namespace apptest
