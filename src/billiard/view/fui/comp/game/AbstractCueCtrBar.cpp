/*
 * Turns touches and arrow presses into aiming and shooting requests. A concrete edition creates
 * the controls, passes touch positions to the drag and strip helpers, and calls enableCommon and
 * disableCommon around the time the bar may be used. Each request to the game first looks for a
 * hook in the environment and otherwise goes to the game's own objects. Touch ids, the current
 * power and the ball list last at most until disableCommon resets them.
 */
#include "billiard/view/fui/comp/game/AbstractCueCtrBar.h"

#include <cmath>

#include "billiard/GameTable.h"
#include "billiard/VarevedGameFacade.h"
#include "billiard/game/TableMediator.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/game/CueAim.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/fui/comp/game/CueSiteComp.h"
#include "billiard/view/fui/comp/game/GameTopContanter.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Stage.h"
#include "uitls/BallUtils.h"

namespace billiard {

using common::Vector2D;
using F = VarevedGameFacade;

AbstractCueCtrBar::AbstractCueCtrBar(Env env) : _env(std::move(env)), _s(common::FUIUtils::factor()) {}

AbstractCueCtrBar::~AbstractCueCtrBar() {
    // The listeners capture this and must not outlive it. The bar's own arrows still exist here,
    // since members are destroyed after this body, so the raw pointers to them are valid.
    for (auto& [target, id] : _turnListeners) target->removeEventListener(id);
}

void AbstractCueCtrBar::send(const std::string& name, std::any body) {
    if (_env.notify)
        _env.notify(name, std::move(body));
    else
        VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

void AbstractCueCtrBar::count(int index) {
    if (_env.addOperVal) {
        _env.addOperVal(index);
    } else if (auto* game = AbstractGameDataProxy::proxy()) {
        game->addOperVal(index);
    }
}

void AbstractCueCtrBar::reportFirstTouch(int touchId) {
    if (_env.setCueCtrBarFirstTouchId) {
        _env.setCueCtrBarFirstTouchId(touchId);
        return;
    }
    // Without the hook the report is dropped if the mediator is absent or its input layer is of
    // another type.
    auto table = VarevedGameFacade::getInstance().retrieveMediatorAs<TableMediator>(TableMediator::NAME);
    if (!table) return;
    if (auto* input = dynamic_cast<GameTopContanter*>(table->gameTop()))
        input->setCueCtrBarFirstTouchId(touchId);
}

bool AbstractCueCtrBar::ringChoice() {
    if (_env.ctrUserRing) return _env.ctrUserRing();
    auto* player = PlayerProxy::proxy();
    return player && player->ctrUserRing();
}

bool AbstractCueCtrBar::usable(const platform::Touch& t) {
    if (!std::isfinite(t.globalX) || !std::isfinite(t.globalY)) return false;
    platform::Stage* st = stage();
    if (!st) return true;
    // The borders count as inside, so a touch at exactly stageWidth is accepted.
    return t.globalX >= 0 && t.globalY >= 0 && t.globalX <= st->stageWidth() &&
           t.globalY <= st->stageHeight();
}

void AbstractCueCtrBar::listenForTurn(platform::DisplayObject& target, const std::string& type,
                                      platform::DisplayObject::Listener fn) {
    _turnListeners.emplace_back(&target, target.addEventListener(type, std::move(fn)));
}

void AbstractCueCtrBar::setCueType(const std::string& pId) {
    // The old picture is released and removed before the next is requested, even when the id is
    // unchanged. If no picture comes back, the holder stays empty while cueType() reports the new
    // id.
    if (_cueSpr) {
        if (_env.releaseCueSprite)
            _env.releaseCueSprite(_cueSpr);
        else
            CueSiteComp::releasePackagedCueSprite(_cueSpr);
        _cueSpr->removeFromParent();
    }
    _cueSpr = _env.getCueSprite ? _env.getCueSprite(pId) : CueSiteComp::packagedCueSprite(pId);
    _cueType = pId;
    if (_cueSpr) _holder->addChild(_cueSpr);
}

// --- power drag ---

int AbstractCueCtrBar::powerFor(double travel) const {
    if (!std::isfinite(travel) || travel <= 0) return 0;
    // With _s = 2, a travel of 75 gives 37.5 and is cut to 37; a travel of 300 gives 150 and is
    // capped at the default limit of 100.
    double p = std::min(travel / _s, _maxPow);
    // A limit of zero or less ends here, so the power never becomes negative.
    if (!(p > 0)) return 0;
    return static_cast<int>(p);
}

void AbstractCueCtrBar::startDrag(int touchId, double at) {
    _dragId = touchId;
    _pressed = true;
    _dragStart = at;
    _power = 0;
}

void AbstractCueCtrBar::dragTo(double at) {
    // Measured from the drag's start and not from the previous move, so pulling back lowers the
    // power again, down to 0. The body sent is an int, which the receiver must unpack as an int.
    _power = powerFor(at - _dragStart);
    placeCue(_power);
    send(F::UPDATE_CUE_POWER_AND_VIEW, _power);
}

void AbstractCueCtrBar::endDrag(bool cancelled) {
    // Copied before the reset, so handlers of the notifications below find the drag already
    // finished.
    const int power = _power;
    _dragId = -1;
    _pressed = false;
    _power = 0;
    // The picture stays where the drag left it; the shot's start disables the bar, which puts it back.
    if (cancelled || power <= 0) return;
    // The final power goes out before the two notifications that set up and start the shot.
    send(F::UPDATE_CUE_POWER_AND_VIEW, power);
    send(F::SET_HIT_BALL_VO);
    send(F::START_HITTING_BALL, 0);
    count(0);
}

// --- fine-turn strip ---

bool AbstractCueCtrBar::stripBegan(int touchId, double at) {
    // One touch owns the strip at a time; a second finger is refused until the first has ended.
    if (_stripId != -1) return false;
    _stripId = touchId;
    _stripLast = at;
    return true;
}

bool AbstractCueCtrBar::stripMoved(int touchId, double at) {
    if (touchId != _stripId) return false;
    // The step since the last move, not since the touch began, because each call turns the aim
    // further.
    const double diff = at - _stripLast;
    _stripLast = at;
    // A move without change along the strip still counts as handled, but turns nothing.
    if (diff == 0) return true;
    if (_env.updateCueVelo)
        _env.updateCueVelo(diff);
    else
        CueAim::updateCueVelo(diff);
    return true;
}

bool AbstractCueCtrBar::stripEnded(int touchId) {
    if (touchId != _stripId) return false;
    _stripId = -1;
    return true;
}

// --- ball list and arrows ---

void AbstractCueCtrBar::buildBallList() {
    // Built at the first arrow press and then kept, so order and index stay stable until
    // disableCommon empties the list.
    if (!_ballList.empty()) return;
    const BallPtr cue = gameTable().guideBall;
    if (!cue) return;
    auto* game = AbstractGameDataProxy::proxy();
    // On a closed table the player's own type is listed, plus the 8 once seven balls are counted
    // for that player. On an open table both types are listed and the edition decides about the 8.
    const bool closed = game && game->isClose8Ball();
    std::vector<BallPtr> candidates;
    for (const BallPtr& b : gameTable().balls) {
        if (!b || b->state() != BallData::nSTATE_IN_PLAY || b->number() == 0) continue;
        if (closed) {
            const bool own = game->getCurrPlayerBallType() == uitls::BallUtils::get8BallType(b.get());
            const bool black =
                b->number() == 8 && game->getInPocketBallsLenght(static_cast<int>(game->currPlayer())) >= 7;
            if (!own && !black) continue;
        } else if (b->number() == 8 && !listsBlackOnOpenTable()) {
            continue;
        }
        candidates.push_back(b);
    }
    // Nearest first; of two at the same distance the later in the ball set comes first.
    while (!candidates.empty()) {
        size_t best = candidates.size() - 1;
        double bestDist = uitls::BallUtils::get2BallsDist(*cue, *candidates[best]);
        // The test comes before the decrement, so the unsigned index runs from size - 2 down to 0,
        // and a lone candidate skips the body.
        for (size_t i = candidates.size() - 1; i-- > 0;) {
            const double d = uitls::BallUtils::get2BallsDist(*cue, *candidates[i]);
            if (d < bestDist) {
                best = i;
                bestDist = d;
            }
        }
        _ballList.push_back(candidates[best]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(best));
    }
}

void AbstractCueCtrBar::turnToBall(int step) {
    buildBallList();
    const int n = static_cast<int>(_ballList.size());
    // An index of -1 means no ball chosen yet. From there right gives 0 and left gives -2, which
    // also becomes 0, the nearest ball. From 0, left gives -1 and wraps to the farthest.
    _ballIndex += step;
    if (_ballIndex == -1)
        _ballIndex = n - 1;
    else if (_ballIndex >= n || _ballIndex == -2)
        _ballIndex = 0;
    if (n == 0) return;
    const BallPtr cue = gameTable().guideBall;
    const BallPtr& ball = _ballList[static_cast<size_t>(_ballIndex)];
    if (!cue) return;
    Vector2D d(ball->positionX() - cue->positionX(), ball->positionY() - cue->positionY());
    const double len = d.length();
    // A ball on the cue ball's centre has no direction: nothing is sent or counted, though the
    // index has moved on.
    if (!(len > 0) || !std::isfinite(len)) return;
    // The target is a point one unit from the cue ball towards the chosen ball. With the cue ball
    // at (10, 10) and the ball at (40, 50), the length is 50 and the point is (10.6, 10.8).
    send(F::UPDATE_CUE_ROTATION_BY_OPPONENT,
         Vector2D(cue->positionX() + d.x / len, cue->positionY() + d.y / len));
    count(6);
    onBallAimed(ball->number());
}

// --- enabling ---

void AbstractCueCtrBar::enableCommon() {
    // Each call adds listeners, so disableCommon must run before the next call, or one press would
    // step twice. The _enabled flag is not set here.
    listenForTurn(*_leftBt, platform::UIControl::TRIGGERED,
                  [this](platform::DisplayEvent&) { turnToBall(-1); });
    listenForTurn(*_rightBt, platform::UIControl::TRIGGERED,
                  [this](platform::DisplayEvent&) { turnToBall(1); });
    _modeBt->setSelected(ringChoice());
}

void AbstractCueCtrBar::disableCommon() {
    for (auto& [target, id] : _turnListeners) target->removeEventListener(id);
    // Emptied so that neither the destructor nor a second disabling removes the same ids again.
    _turnListeners.clear();
    _power = 0;
    placeCue(0);
    _dragId = -1;
    _pressed = false;
    // A finger still resting on the strip no longer matches, so its later moves are ignored until
    // a new touch begins.
    _stripId = -1;
    // The next arrow press then sorts by the positions the balls have by that time.
    _ballList.clear();
    _ballIndex = -1;
}

void AbstractCueCtrBar::onModeToggled() {
    const bool ring = _modeBt->isSelected();
    // This hook and the one read by ringChoice belong together; with just one supplied, the choice
    // would be stored in one place and read from another.
    if (_env.setCtrUserRing) {
        _env.setCtrUserRing(ring);
    } else if (auto* player = PlayerProxy::proxy()) {
        player->setCtrUserRing(ring);
    }
}

}  // namespace billiard
