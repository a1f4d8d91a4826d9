/*
 * Stands in for the offer-wall service in tests. Requests from the game are logged as text in the
 * order they arrive, and the listeners run only when a test calls succeedConnect, failConnect or
 * dismiss. Placements live in a map keyed by id, which the later requests look up; the queries
 * isConnected and isContentReady leave no trace in the log.
 */
#include "platform/sdk/RecordingOfferWallSdk.h"

namespace platform {

void RecordingOfferWallSdk::connect(const std::string& sdkKey, const nlohmann::json& options,
                                    ConnectListener listener) {
    calls.push_back("connect");
    keys.push_back(sdkKey);
    connectOptions.push_back(options);
    _connect = std::move(listener);
}

void RecordingOfferWallSdk::setUserId(const std::string& id) {
    calls.push_back("setUserId " + id);
    userId = id;
}

OfferWallSdk::PlacementId RecordingOfferWallSdk::createPlacement(const std::string& name,
                                                                 PlacementListener listener) {
    calls.push_back("createPlacement " + name);
    // Ids count up from 1 and are not reused, which leaves 0 free as placementNamed's answer for
    // an unknown name.
    PlacementId id = _next++;
    _placements[id] = {name, std::move(listener), false};
    return id;
}

void RecordingOfferWallSdk::requestContent(PlacementId placement) {
    auto it = _placements.find(placement);
    // An unknown id is still logged, as "requestContent ?", and find() keeps the lookup from
    // creating an entry.
    calls.push_back("requestContent " + (it == _placements.end() ? std::string("?") : it->second.name));
    if (it != _placements.end()) it->second.ready = true;
}

bool RecordingOfferWallSdk::isContentReady(PlacementId placement) const {
    auto it = _placements.find(placement);
    return it != _placements.end() && it->second.ready;
}

void RecordingOfferWallSdk::showContent(PlacementId placement) {
    auto it = _placements.find(placement);
    calls.push_back("showContent " + (it == _placements.end() ? std::string("?") : it->second.name));
    if (it != _placements.end()) it->second.ready = false;
}

void RecordingOfferWallSdk::succeedConnect() {
    // Set before the callback, so a listener that asks isConnected() already gets the new answer.
    connected = true;
    if (_connect.onConnectSuccess) _connect.onConnectSuccess();
}

void RecordingOfferWallSdk::failConnect() {
    connected = false;
    if (_connect.onConnectFailure) _connect.onConnectFailure();
}

void RecordingOfferWallSdk::dismiss(PlacementId placement) {
    auto it = _placements.find(placement);
    if (it != _placements.end() && it->second.listener.onContentDismiss)
        it->second.listener.onContentDismiss();
}

OfferWallSdk::PlacementId RecordingOfferWallSdk::placementNamed(const std::string& name) const {
    // The map runs in ascending id order, so of several placements with one name the oldest is
    // returned.
    for (const auto& [id, p] : _placements)
        if (p.name == name) return id;
    return 0;
}

}  // namespace platform
