/*
 * Turns facade notifications into offer-wall SDK calls, and SDK callbacks back into notifications.
 * Registration starts the connection when there is a key, a successful connect creates the
 * placement, and its non-zero id is what show() takes as proof of being connected. The SDK
 * callbacks and the retry timer share the _alive flag with this object, and they read it before
 * touching any member.
 */
#include "billiard/view/TapjoyMediator.h"

#include "billiard/VarevedGameFacade.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

TapjoyMediator::TapjoyMediator(Env env) : Mediator(NAME), _env(std::move(env)) {}

// The callbacks hold their own share of the flag, so they can still read it as false after the
// object is gone.
TapjoyMediator::~TapjoyMediator() {
    *_alive = false;
    if (_env.timers) _env.timers->cancel(_retry);
}

void TapjoyMediator::info(const std::string& line) const {
    if (_env.logInfo) _env.logInfo("TapjoyMediator: " + line);
}

void TapjoyMediator::onRegister() {
    _registered = true;
    if (!_env.sdkKey.empty()) connect();
}

void TapjoyMediator::onRemove() {
    _registered = false;
    if (_env.timers) _env.timers->cancel(_retry);
    _retry = 0;
}

std::vector<std::string> TapjoyMediator::listNotificationInterests() const {
    return {F::LOGIN_SUCCESS, F::SHOW_OFFERWALL_TAPJOY};
}

void TapjoyMediator::handleNotification(const platform::mvc::Notification& note) {
    if (note.name() == F::LOGIN_SUCCESS) {
        if (_env.sdk && _env.userId) _env.sdk->setUserId(_env.userId());
    } else if (note.name() == F::SHOW_OFFERWALL_TAPJOY) {
        const auto* pos = note.bodyAs<std::string>();
        show(pos ? *pos : std::string());
    }
}

void TapjoyMediator::connect() {
    if (!_env.sdk) return;
    auto alive = _alive;
    platform::OfferWallSdk::ConnectListener l;
    l.onConnectSuccess = [this, alive] {
        if (*alive) onConnected();
    };
    l.onConnectFailure = [this, alive] {
        if (*alive) onConnectFailed();
    };
    // The key goes to the SDK only; it is never written to a log line.
    _env.sdk->connect(_env.sdkKey, nlohmann::json{{"enable_logging", _env.debugLogging}}, std::move(l));
}

void TapjoyMediator::onConnectFailed() {
    info("the offer wall did not connect; trying again in 30 s");
    // A failure reported after onRemove() ends here, so a removed mediator schedules no further
    // attempts.
    if (!_registered || !_env.timers) return;
    // Cancelling the earlier timer first keeps at most one retry pending, even if failures arrive
    // close together.
    _env.timers->cancel(_retry);
    auto alive = _alive;
    _retry = _env.timers->setTimeout(RECONNECT_DELAY_MS, [this, alive] {
        if (!*alive) return;
        _retry = 0;
        if (_registered) connect();
    });
}

void TapjoyMediator::onConnected() {
    // onRemove() keeps the id, so registering again connects afresh but goes on using the
    // placement already made.
    if (_lobbyPlace != 0) return;  // one placement for the run
    auto alive = _alive;
    platform::OfferWallSdk::PlacementListener l;
    l.onContentDismiss = [this, alive] {
        if (*alive) onDismissed();
    };
    _lobbyPlace = _env.sdk->createPlacement(LOBBY_PLACEMENT, std::move(l));
    _env.sdk->requestContent(_lobbyPlace);
}

void TapjoyMediator::show(const std::string& pos) {
    if (_lobbyPlace == 0) {
        // Not connected yet: nothing can be shown, so the earn buttons must stop waiting now.
        info("the offer wall is not connected; " + (pos.empty() ? std::string("a") : pos) +
             " request shows nothing");
        sendNotification(F::SHOWED_OFFERWALL);
        return;
    }
    if (_env.userId) _env.sdk->setUserId(_env.userId());
    _env.sdk->showContent(_lobbyPlace);
    sendNotification(F::HIDE_BANNER_AD);
}

void TapjoyMediator::onDismissed() {
    sendNotification(F::SHOWED_OFFERWALL);
    sendNotification(F::GET_OFFERWALL_AWARD);
    sendNotification(F::SHOW_BANNER_AD);
    // Asks for new content straight away, so that the next show() has something to present.
    if (_lobbyPlace) _env.sdk->requestContent(_lobbyPlace);
}

}  // namespace billiard
