/*
 * Imitates the social SDK without a network. Log-ins, graph requests and dialogs are recorded in
 * calls while their callbacks wait in three separate queues, one per kind. A test then answers
 * each queue from the front, so answers of different kinds can come in any order relative to each
 * other.
 */
#include "platform/sdk/RecordingFacebookSdk.h"

#include <algorithm>

namespace platform {

void RecordingFacebookSdk::setLogging(bool on) {
    calls.push_back({"setLogging", {on}});
}

void RecordingFacebookSdk::init(const std::string& appId, bool flag) {
    calls.push_back({"init", {appId, flag}});
}

void RecordingFacebookSdk::openSessionWithReadPermissions(const std::vector<std::string>& permissions,
                                                          LoginDone done) {
    calls.push_back({"openSessionWithReadPermissions", {permissions}});
    _logins.push_back(std::move(done));
}

std::optional<std::string> RecordingFacebookSdk::accessToken() const {
    // An open session with an empty token also counts as having none.
    if (!sessionOpen || token.empty()) return std::nullopt;
    return token;
}

// Callbacks of log-ins still waiting stay queued and can be answered later.
void RecordingFacebookSdk::closeSessionAndClearTokenInformation() {
    calls.push_back({"closeSessionAndClearTokenInformation", nlohmann::json::array()});
    sessionOpen = false;
    token.clear();
}

void RecordingFacebookSdk::graphRequest(const std::string& path, const nlohmann::json& params,
                                        const std::string& method, GraphDone done) {
    calls.push_back({"graphRequest", {path, params, method}});
    _graphs.push_back(std::move(done));
}

void RecordingFacebookSdk::dialog(const std::string& method, const nlohmann::json& params, DialogDone done,
                                  std::optional<bool> lastOption) {
    // An option that was not given is recorded as null, which keeps it distinct from false.
    calls.push_back(
        {"dialog", {method, params, lastOption ? nlohmann::json(*lastOption) : nlohmann::json()}});
    _dialogs.push_back(std::move(done));
}

bool RecordingFacebookSdk::finishLogin(bool success, bool cancelled, const std::string& error,
                                       std::optional<std::string> newToken) {
    if (_logins.empty()) return false;
    // Taken off the queue before it is called, so a callback that starts another log-in adds to a
    // queue that no longer holds this one.
    LoginDone done = std::move(_logins.front());
    _logins.pop_front();
    // The session changes before the callback runs, so the callback already sees it open and can
    // read the token. Success without a token leaves the session as it was.
    if (success && newToken) {
        token = *newToken;
        sessionOpen = true;
    }
    if (done) done(success, cancelled, error);
    return true;
}

bool RecordingFacebookSdk::answerGraph(const nlohmann::json& result) {
    if (_graphs.empty()) return false;
    GraphDone done = std::move(_graphs.front());
    _graphs.pop_front();
    // An empty callback is skipped, but its request still counts as answered and true is returned.
    if (done) done(result);
    return true;
}

bool RecordingFacebookSdk::answerDialog(const nlohmann::json& result) {
    if (_dialogs.empty()) return false;
    DialogDone done = std::move(_dialogs.front());
    _dialogs.pop_front();
    if (done) done(result);
    return true;
}

std::vector<std::string> RecordingFacebookSdk::names() const {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.name);
    return out;
}

size_t RecordingFacebookSdk::count(const std::string& name) const {
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const Call& c) { return c.name == name; }));
}

}  // namespace platform
