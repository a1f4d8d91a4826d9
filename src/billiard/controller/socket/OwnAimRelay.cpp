/*
 * Passes the local player's aim changes to a Sender, adding the hit count to each and checking
 * first that the turn is online and the player's own. Timestamps from the injected clock limit
 * direction, power and spin point separately. Power and direction are linked: power records each
 * value even when it holds it back, and velocity calls checkLastPow after a send to deliver what
 * was held.
 */
#include "billiard/controller/socket/OwnAimRelay.h"

#include <cmath>

#include "billiard/GameTable.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/socket/SocketProxy.h"

namespace billiard {

using common::Vector2D;

OwnAimRelay::OwnAimRelay(const platform::Clock& clock, Sender sender)
    : _clock(clock), _sender(std::move(sender)) {}

// Each lambda looks the socket up at the moment of sending, so one relay can serve successive
// connections. The clock is kept by reference and must outlive the relay.
std::shared_ptr<OwnAimRelay> OwnAimRelay::forApp(const platform::Clock& clock) {
    Sender s;
    s.velocity = [](int hc, const Vector2D& p) {
        if (auto* socket = SocketProxy::proxy()) socket->sendUpdateVelocity(hc, p);
    };
    s.power = [](int hc, int pow) {
        if (auto* socket = SocketProxy::proxy()) socket->sendUpdatePower(hc, pow);
    };
    s.guidePoint = [](int hc, const Vector2D& p) {
        if (auto* socket = SocketProxy::proxy()) socket->sendUpdateGuidePoint(hc, p);
    };
    s.guidePosition = [](int hc, const Vector2D& p) {
        if (auto* socket = SocketProxy::proxy()) socket->sendUpdateGuidePosition(hc, p);
    };
    return std::make_shared<OwnAimRelay>(clock, std::move(s));
}

bool OwnAimRelay::ownOnlineTurn() {
    auto* g = AbstractGameDataProxy::proxy();
    return g && !g->isLocalGame() && g->currPlayer() == 0;
}

int OwnAimRelay::hitCount() {
    auto* g = AbstractGameDataProxy::proxy();
    return g ? g->getTotalHittingBallCount() : 0;
}

void OwnAimRelay::velocity(const Vector2D& target) {
    if (!ownOnlineTurn() || !gameTable().guideBall) return;
    const std::int64_t now = _clock.nowMs();
    // The gap must be exceeded: after a send at 10000 ms, an update at 10800 is dropped and one at
    // 10801 goes out.
    if (now - _lastVelocityMs <= VELOCITY_GAP_MS) return;
    const Vector2D cue = gameTable().guideBall->positionClone();
    const double dx = target.x - cue.x, dy = target.y - cue.y;
    const double len = std::hypot(dx, dy);
    // A target on the cue ball has no direction (and a broken one none worth sending).
    if (!(len > 0) || !std::isfinite(len)) return;
    // Set only after the target has passed its checks, so an unusable one does not use up the
    // window.
    _lastVelocityMs = now;
    // Sends a point one unit from the cue ball: cue (100, 100) and target (130, 140) have length
    // 50 and give (100.6, 100.8).
    if (_sender.velocity) _sender.velocity(hitCount(), Vector2D(cue.x + dx / len, cue.y + dy / len));
    checkLastPow();
}

void OwnAimRelay::power(int pow) {
    if (!ownOnlineTurn()) return;
    const int previous = _lastPow;
    _lastPow = pow;
    const std::int64_t now = _clock.nowMs();
    // Reaching 0 or 100 skips the window, so the ends of the range arrive at once. A repeated 100
    // equals previous and waits like other values.
    const bool atEnd = (pow == 0 || pow == 100) && pow != previous;
    if (now - _lastPowerMs > POWER_GAP_MS || atEnd) sendPower(pow);
}

void OwnAimRelay::checkLastPow() {
    if (_lastPow != _lastSentPow) sendPower(_lastPow);
}

void OwnAimRelay::sendPower(int pow) {
    _lastSentPow = pow;
    _lastPowerMs = _clock.nowMs();
    if (_sender.power) _sender.power(hitCount(), pow);
}

void OwnAimRelay::guidePoint(const Vector2D& p) {
    if (!ownOnlineTurn()) return;
    const std::int64_t now = _clock.nowMs();
    if (now - _lastGuidePointMs <= GUIDE_POINT_GAP_MS) return;
    _lastGuidePointMs = now;
    if (_sender.guidePoint) _sender.guidePoint(hitCount(), p);
}

// Has no time window; it is limited to free-ball rounds instead. The model needs no null check
// here because ownOnlineTurn has just found one.
void OwnAimRelay::guidePosition(const Vector2D& p) {
    if (!ownOnlineTurn()) return;
    auto* g = AbstractGameDataProxy::proxy();
    if (!g->currRoundIsFreeBall()) return;
    if (_sender.guidePosition) _sender.guidePosition(hitCount(), p);
}

}  // namespace billiard
