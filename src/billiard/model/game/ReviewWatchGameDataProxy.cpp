/*
 * Replays recorded shots, one at each rest of the balls. initGameData reaches the registered
 * instance, and init loads the play record and resets the counters. From then on ballMoveFinish
 * either announces the shot at _next or, once the list is used up, ends the game. _next indexes
 * the shot list while _step counts turns, so the two drift apart where turns were skipped. Shot
 * and role go out as notifications; no ball is moved here.
 */
#include "billiard/model/game/ReviewWatchGameDataProxy.h"

#include <any>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/SC.h"
#include "billiard/model/game/MatchServices.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
ReviewWatchGameDataProxy* g_proxy = nullptr;
}  // namespace

ReviewWatchGameDataProxy::ReviewWatchGameDataProxy() : ReviewWatchGameDataProxy(Env{}) {}

ReviewWatchGameDataProxy::ReviewWatchGameDataProxy(Env env)
    : AbstractGameDataProxy(NAME), _env(std::move(env)) {
    g_proxy = this;
}

ReviewWatchGameDataProxy::~ReviewWatchGameDataProxy() {
    // A newer instance may have taken the slot, and it must stay registered when an older one
    // dies.
    if (g_proxy == this) g_proxy = nullptr;
}

ReviewWatchGameDataProxy* ReviewWatchGameDataProxy::proxy() {
    return g_proxy;
}

bool ReviewWatchGameDataProxy::initGameData(const EnterGameVo& vo) {
    if (!g_proxy) return false;
    g_proxy->init(vo);
    return true;
}

void ReviewWatchGameDataProxy::init(const EnterGameVo& vo) {
    AbstractGameDataProxy::init(vo);
    auto& svc = MatchServices::current();
    _playVo.reset();
    // The pointer form of any_cast gives null on another type instead of throwing, so a wrong
    // request falls through to the fresh record below.
    if (const auto* p = std::any_cast<ReviewPlayVoPtr>(&vo.data)) _playVo = *p;
    if (!_playVo) {
        svc.logError("ReviewWatchGameDataProxy", "replay without a play record");
        _playVo = std::make_shared<ReviewPlayVo>();
    }
    // Held for the replay: the pocket and clip tables live in the review.
    _source = _playVo->sourceVo.lock();
    _step = 0;
    _next = 0;
    _leftHitCount = static_cast<int>(_playVo->clipVo.hitCount);
    _currInPocketBalls.clear();
    auto cue = svc.cueById(SC::CUE_WATCH_REVIEW_ID);
    _guideLength = cue ? cue->glen : DEFAULT_LENGTH;
    _targetLength = cue ? cue->tlen : DEFAULT_LENGTH;
    _currGuideLength = _guideLength;
    _currTargetLength = _targetLength;
    _currMaxPow = 150;
    _currMaxSpin = 10;
}

void ReviewWatchGameDataProxy::tip(const std::string& text) {
    sendNotification(F::SHOW_TABLE_TIPS, text);
}

void ReviewWatchGameDataProxy::ballMoveFinish() {
    if (!_playVo || isGameOver()) return;
    auto& svc = MatchServices::current();
    ++_step;
    const auto& shots = _playVo->hitVos;
    if (_next >= shots.size()) {
        // Over: a later pause or resume (a dialog closed over the review-over dialog) must not
        // strike the last stroke again.
        setGameOver();
        _leftHitCount = 0;
        sendNotification(F::GAME_OVER);
        if (_env.showReviewOver) _env.showReviewOver();
        sendNotification(F::KEEP_DEVICE_WAKE_UP, false);
        return;
    }
    const HittingBallVo& shot = shots[_next];
    const int role = shot.plyaerId;
    const bool whole = _playVo->clipVo.type == ReviewClipVo::TYPE_WHOLE;
    // The first rest shows only the start tip; a change of shooter is told only in replays of a
    // whole game.
    if (_step == 1)
        tip(svc.text("tabTipsStartReview"));
    else if (whole && _next > 0 && shots[_next - 1].plyaerId != role)
        tip(svc.text("roundEndChangeTxt"));

    _currInPocketBalls.clear();
    const std::string shotKey = std::to_string(shot.hitBallCount);
    if (_source) {
        if (auto it = _source->inPocketDatasMap.find(shotKey); it != _source->inPocketDatasMap.end())
            for (const auto& e : it->second) _currInPocketBalls.push_back(static_cast<int>(e.ballNumber));
    }
    if (whole) {
        // A gap in the recorded numbers means skipped turns: at _step 2 with a shot numbered 4,
        // _step jumps to 4 and the tip is shown once, however many turns are missing.
        if (static_cast<int>(shot.hitBallCount) > _step) {
            _step = static_cast<int>(shot.hitBallCount);
            tip(svc.text("strPlayer") + svc.text("strNotShot"));
        }
        if (_source && _env.clipCaption) {
            if (auto it = _source->clipHitCountMap.find(shotKey); it != _source->clipHitCountMap.end())
                tip(_env.clipCaption(it->second));
        }
    }
    if (!_currInPocketBalls.empty()) sendNotification(F::SHOW_HIT_BALL_TIPS, _currInPocketBalls);
    // Taken after the jump above, so skipped turns count as gone: 10 hits at _step 4 leave 6.
    _leftHitCount = static_cast<int>(_playVo->clipVo.hitCount) - _step;
    // Set before the two notifications, so their receivers already find the flag of this shot.
    setCurrRoundIsFreeBall(shot.isFreeBall);
    sendNotification(F::BEGIN_HITTING_BALL, role);
    sendNotification(F::START_HITTING_BALL_WITH_VO, shot);
    ++_next;
}

}  // namespace billiard
