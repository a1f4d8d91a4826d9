/*
 * Lays an invisible touch square over each ball in play and turns touches on it into drag reports
 * for that ball. rebuild takes squares from the pool, gives each a fresh key and enters it in the
 * in-use list and both maps; giveBack undoes this. A touch travels from the square's listener
 * through its key to the ball, is clamped to the table range and then goes to the callback. The
 * list and the two maps must change together, or lookups and releases would disagree.
 */
#include "billiard/view/fui/comp/game/TrickEditTouchProxies.h"

#include <algorithm>
#include <cmath>

#include "billiard/GameTable.h"
#include "billiard/configs/table/TableConfigBase.h"
#include "billiard/model/ModelLog.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Touch.h"

namespace billiard {

TrickEditTouchProxies::TrickEditTouchProxies(std::shared_ptr<platform::DisplayContainer> container, Env env)
    : _container(std::move(container)), _env(std::move(env)) {}

// The container belongs to the caller and may live on, while the squares' listeners capture this,
// so the squares are taken off it here.
TrickEditTouchProxies::~TrickEditTouchProxies() {
    releaseAll();
}

void TrickEditTouchProxies::logError(const std::string& line) const {
    if (_env.logError)
        _env.logError(line);
    else
        ModelLog::error(line);
}

std::string TrickEditTouchProxies::newKey() {
    const int64_t ms = _env.msSinceStart ? _env.msSinceStart() : platform::MainLoop::instance().nowMs();
    // Joining the two numbers is not unique in itself: 12 with 345 and 123 with 45 both give
    // "12345". Each draw is therefore checked against the keys in use.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        uint32_t r = 0;
        if (_env.random1000) {
            r = _env.random1000() % 1000;
        } else {
            _randomState = _randomState * 6364136223846793005ull + 1442695040888963407ull;
            // The high bits are used because the low bits of such a generator repeat after short
            // periods.
            r = static_cast<uint32_t>(_randomState >> 33) % 1000;
        }
        std::string key = std::to_string(ms) + std::to_string(r);
        if (!_ballByKey.count(key)) return key;
    }
    // Every draw collided (a stuck random source): a counter keeps keys unique.
    std::string key =
        std::to_string(ms) + "_" + std::to_string(_made) + "_" + std::to_string(_ballByKey.size());
    while (_ballByKey.count(key)) key += "_";
    return key;
}

std::shared_ptr<TrickEditTouchProxies::Proxy> TrickEditTouchProxies::take() {
    // A pooled square keeps its listener, which reads the proxy's current key, so reuse needs no
    // new registration.
    if (!_free.empty()) {
        auto p = _free.back();
        _free.pop_back();
        return p;
    }
    auto p = std::make_shared<Proxy>();
    p->square = std::make_shared<platform::Quad>(24, 24, 0x000000);
    p->square->setAlpha(0);
    ++_made;
    // The proxy owns the square and the square owns its listener; a shared pointer in the capture
    // would close a cycle and leak both.
    std::weak_ptr<Proxy> weak = p;
    platform::Quad* raw = p->square.get();
    p->square->addEventListener(platform::DisplayEvent::TOUCH, [this, weak, raw](platform::DisplayEvent& e) {
        auto* t = dynamic_cast<platform::TouchEvent*>(&e);
        auto proxy = weak.lock();
        // An empty key marks a square that is back in the pool.
        if (!t || !proxy || proxy->key.empty()) return;
        // A square's touch moves its ball; it never reaches the cue's aiming.
        e.stopPropagation();
        const platform::DisplayObject* space = _container ? _container.get() : raw->parent();
        // Copied because the callback may release the square, which clears proxy->key while this
        // loop is still running; later phases then find no ball and are dropped.
        const std::string key = proxy->key;
        for (auto phase :
             {platform::TouchPhase::Began, platform::TouchPhase::Moved, platform::TouchPhase::Ended}) {
            const platform::Touch* tc = t->getTouch(raw, phase);
            if (!tc) continue;
            const auto pt = tc->getLocation(space);
            const Phase ph = phase == platform::TouchPhase::Began   ? Phase::Began
                             : phase == platform::TouchPhase::Moved ? Phase::Moved
                                                                    : Phase::Ended;
            this->touch(key, ph, pt.x, pt.y);
        }
    });
    return p;
}

void TrickEditTouchProxies::giveBack(const std::shared_ptr<Proxy>& p) {
    if (p->square && p->square->parent()) p->square->removeFromParent();
    // The map entry has to go before the key is cleared, since the key is what finds it.
    if (!p->key.empty()) _ballByKey.erase(p->key);
    p->key.clear();
    p->ball.reset();
    _free.push_back(p);
}

void TrickEditTouchProxies::place(Proxy& p, double x, double y) const {
    // The square is placed by its corner: radius 10 at (100, 50) gives a 20 x 20 square at (90,
    // 40).
    const double r = p.ball ? p.ball->radius() : 12;
    p.square->setSize(static_cast<float>(2 * r), static_cast<float>(2 * r));
    p.square->setPosition(static_cast<float>(x - r), static_cast<float>(y - r));
}

void TrickEditTouchProxies::rebuild(const std::vector<BallPtr>& balls) {
    releaseAll();
    for (const auto& ball : balls) {
        if (!ball || ball->state() != BallData::nSTATE_IN_PLAY) continue;
        // A ball listed twice gets one square; a second would replace the first in _byBall and
        // leave it out of release's reach.
        if (_byBall.count(ball.get())) continue;
        auto p = take();
        p->ball = ball;
        p->key = newKey();
        place(*p, ball->positionX(), ball->positionY());
        if (_container) _container->addChild(p->square);
        _byBall[ball.get()] = p;
        _ballByKey[p->key] = ball;
        _inUse.push_back(p);
    }
}

void TrickEditTouchProxies::releaseAll() {
    // giveBack does not touch _inUse, so the list can be walked here and cleared afterwards.
    for (auto& p : _inUse) giveBack(p);
    _inUse.clear();
    _byBall.clear();
    _ballByKey.clear();
}

void TrickEditTouchProxies::release(const BallPtr& ball) {
    if (!ball) return;
    auto it = _byBall.find(ball.get());
    if (it == _byBall.end()) return;
    // A copy is kept because erasing the map entry invalidates the iterator.
    auto p = it->second;
    _byBall.erase(it);
    _inUse.erase(std::remove(_inUse.begin(), _inUse.end(), p), _inUse.end());
    giveBack(p);
}

void TrickEditTouchProxies::moveTo(const BallPtr& ball, double x, double y) {
    // A non-finite target leaves the square where it was.
    if (!ball || !std::isfinite(x) || !std::isfinite(y)) return;
    auto it = _byBall.find(ball.get());
    if (it != _byBall.end()) place(*it->second, x, y);
}

platform::DisplayObject* TrickEditTouchProxies::proxyOf(const BallPtr& ball) const {
    auto it = ball ? _byBall.find(ball.get()) : _byBall.end();
    return it == _byBall.end() ? nullptr : it->second->square.get();
}

std::string TrickEditTouchProxies::keyOf(const BallPtr& ball) const {
    auto it = ball ? _byBall.find(ball.get()) : _byBall.end();
    return it == _byBall.end() ? std::string() : it->second->key;
}

BallPtr TrickEditTouchProxies::ballOfKey(const std::string& key) const {
    auto it = _ballByKey.find(key);
    return it == _ballByKey.end() ? nullptr : it->second;
}

void TrickEditTouchProxies::touch(const std::string& key, Phase phase, double x, double y) {
    // A local pointer, not a reference into the map, so the ball stays valid if the callback
    // releases it.
    BallPtr ball = ballOfKey(key);
    if (!ball) return;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        logError("TrickEditTouchProxies: a touch point that is not a number was ignored");
        // An end still ends the drag, at the ball's own place.
        if (phase != Phase::Ended) return;
        x = ball->positionX();
        y = ball->positionY();
    }
    std::optional<std::array<double, 4>> range;
    if (_env.tableRange) {
        range = _env.tableRange();
    } else if (gameTable().tableConfig) {
        const double* r = gameTable().tableConfig->TABLE_RANGE;
        range = std::array<double, 4>{r[0], r[1], r[2], r[3]};
    }
    // std::clamp requires ordered bounds, so a reversed or NaN range leaves the point unclamped.
    // With x bounds 0 and 800, an x of 830 becomes 800.
    if (range && (*range)[0] <= (*range)[1] && (*range)[2] <= (*range)[3]) {
        x = std::clamp(x, (*range)[0], (*range)[1]);
        y = std::clamp(y, (*range)[2], (*range)[3]);
    }
    if (_onTouch) _onTouch(phase, ball, x, y);
}

}  // namespace billiard
