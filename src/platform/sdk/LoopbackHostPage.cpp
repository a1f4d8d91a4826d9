/*
 * Answers the game's page calls by name, using the network's SDK and, for the log-in state, an
 * HTTP request. call always returns null; results arrive later through answer, which looks up the
 * callback the game registered under a fixed name. Dialog answers are query texts, from which only
 * expected fields of limited length are passed on. Asynchronous handlers hold the shared _alive
 * flag and do nothing once the page is destroyed.
 */
#include "platform/sdk/LoopbackHostPage.h"

#include <cstdio>

#include "platform/core/LogText.h"
#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/FacebookSdk.h"

namespace platform {

namespace {

// Reads a positional argument as text: 42 gives "42", while a missing argument, a null list, a
// boolean or an object gives an empty text.
std::string textArg(const nlohmann::json& args, size_t i) {
    if (!args.is_array() || i >= args.size()) return {};
    const auto& v = args[i];
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return v.dump();
    return {};
}

constexpr size_t kMaxInvited = 50;
constexpr size_t kMaxIdBytes = 32;

// Ids stay texts, since 32 digits would not fit a 64-bit integer.
bool isNumericId(const std::string& t) {
    return !t.empty() && t.size() <= kMaxIdBytes && t.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

LoopbackHostPage::LoopbackHostPage(Services services) : _s(std::move(services)) {}

LoopbackHostPage::~LoopbackHostPage() {
    *_alive = false;
    // Only HTTP requests are cancelled here. SDK calls still running find the flag cleared when
    // they answer.
    for (uint64_t id : _requests) _s.http.cancel(id);
}

void LoopbackHostPage::log(const std::string& line) const {
    if (_s.log) {
        _s.log("[host page] " + line);
    } else {
        std::fprintf(stderr, "[host page] %s\n", line.c_str());
    }
}

void LoopbackHostPage::addCallback(const std::string& name, Callback fn) {
    _callbacks[name] = std::move(fn);
}

// The lookup happens when the answer arrives, so a callback registered after the call still gets
// it. An answer without a callback is logged and dropped, not kept.
void LoopbackHostPage::answer(const std::string& callback, nlohmann::json args) {
    auto it = _callbacks.find(callback);
    if (it == _callbacks.end()) {
        log("no callback " + callback + " registered for the page's answer");
        return;
    }
    Callback fn = it->second;  // a copy: the callback may register another under its name
    fn(args);
}

// Reads "request" and the numbered "to[0]", "to[1]" and so on, stopping at the first missing or
// non-numeric one. "request=12&to[0]=5&to[1]=x&to[2]=7" gives request "12" and the list ["5"].
// Without a numeric request id the whole answer is null, as for a cancelled dialog.
nlohmann::json LoopbackHostPage::inviteAnswer(const std::string& query) {
    const auto pairs = WebAddress::parseQuery(query);
    const std::string request = WebAddress::value(pairs, "request").value_or("");
    if (!isNumericId(request)) return nullptr;
    nlohmann::json to = nlohmann::json::array();
    for (size_t i = 0; i < kMaxInvited; ++i) {
        auto id = WebAddress::value(pairs, "to[" + std::to_string(i) + "]");
        if (!id || !isNumericId(*id)) break;
        to.push_back(*id);
    }
    return {{"request", request}, {"to", to}};
}

nlohmann::json LoopbackHostPage::call(const std::string& function, const nlohmann::json& args) {
    auto alive = _alive;
    if (function == "fbLogin") {
        _s.sdk.openSessionWithReadPermissions(
            {"public_profile", "user_friends"}, [this, alive](bool success, bool, const std::string&) {
                if (!*alive) return;
                // The game gets the token, or null if success was not reported or no token is
                // held. The cancelled flag and the error text are not passed on.
                auto token = _s.sdk.accessToken();
                answer("fbLoginCB",
                       nlohmann::json::array({success && token ? nlohmann::json(*token) : nlohmann::json()}));
            });
        return nullptr;
    }
    if (function == "checkLoginState") {
        checkLoginState();
        return nullptr;
    }
    if (function == "sendInvite") {
        invite("inviteCallBack", args);
        return nullptr;
    }
    if (function == "sendStartGameInvite") {
        invite("inviteStartGameCallBack", args);
        return nullptr;
    }
    if (function == "getFriends") {
        _s.sdk.graphRequest("me/friends", nlohmann::json::object(), "GET",
                            [this, alive](const nlohmann::json& r) {
                                // The graph's answer is passed on whole, so on failure the game
                                // receives the object with "error".
                                if (*alive) answer("getFriendsCallBack", nlohmann::json::array({r}));
                            });
        return nullptr;
    }
    if (function == "getUserCurrency") {
        _s.sdk.graphRequest("me", {{"fields", "currency"}}, "GET", [this, alive](const nlohmann::json& r) {
            if (*alive) answer("getUserCurrencyCallBack", nlohmann::json::array({r}));
        });
        return nullptr;
    }
    if (function == "postFeed") {
        // Not sent to the dialog: it is kept in the handler and returned as the first callback
        // argument, so the game can tell which post the answer belongs to.
        const std::string feedId = textArg(args, 0);
        nlohmann::json params = {{"name", textArg(args, 1)},
                                 {"link", textArg(args, 2)},
                                 {"description", textArg(args, 3)},
                                 {"picture", textArg(args, 4)},
                                 {"caption", textArg(args, 5)}};
        _s.sdk.dialog(
            "feed", params,
            [this, alive, feedId](const nlohmann::json& r) {
                if (!*alive) return;
                // Stays an empty object when the dialog was cancelled or the post id is missing,
                // empty or longer than 64 bytes. The invite and payment answers use null for a
                // cancelled dialog instead.
                nlohmann::json result = nlohmann::json::object();
                if (r.is_object() && r.contains("params") && r["params"].is_string()) {
                    const auto postId =
                        WebAddress::value(WebAddress::parseQuery(r["params"].get<std::string>()), "post_id");
                    if (postId && !postId->empty() && postId->size() <= 64) result["post_id"] = *postId;
                }
                answer("postFeedCallBack", nlohmann::json::array({feedId, result}));
            },
            false);
        return nullptr;
    }
    if (function == "buyDiamonds") {
        // The network's payment dialog; its answer is the payment as the network reports it.
        _s.sdk.dialog(
            "pay", {{"product", textArg(args, 0)}, {"request_id", textArg(args, 1)}},
            [this, alive](const nlohmann::json& r) {
                if (!*alive) return;
                // Null means the dialog gave no answer text. Otherwise an object holds those of
                // the three fields that are present and at most 64 bytes long:
                // "status=completed&payment_id=9" gives two fields and no request_id.
                nlohmann::json result = nullptr;
                if (r.is_object() && r.contains("params") && r["params"].is_string()) {
                    const auto q = WebAddress::parseQuery(r["params"].get<std::string>());
                    result = nlohmann::json::object();
                    for (const char* key : {"status", "payment_id", "request_id"})
                        if (auto v = WebAddress::value(q, key); v && v->size() <= 64) result[key] = *v;
                }
                answer("buyDiamondsCallBack", nlohmann::json::array({result}));
            },
            false);
        return nullptr;
    }
    if (function == "showTrialPayWall") {
        // Whatever the wall page did, its end is the wall's close.
        _s.sdk.dialog(
            "trialpay", {{"request_id", textArg(args, 0)}, {"third_party_id", textArg(args, 1)}},
            [this, alive](const nlohmann::json&) {
                if (*alive) answer("trialPayCloseCallback", nlohmann::json::array());
            },
            false);
        return nullptr;
    }
    // An unknown function also returns null, so the log line is the only sign that no callback
    // will follow.
    log(LogText::cut(function, 64) + ": not on the loopback page");
    return nullptr;
}

// Serves both kinds of invite, which differ only in the callback that gets the answer. That
// callback receives one argument: the object from inviteAnswer, or null.
void LoopbackHostPage::invite(const std::string& callback, const nlohmann::json& args) {
    auto alive = _alive;
    _s.sdk.dialog(
        "apprequests", {{"title", textArg(args, 0)}, {"message", textArg(args, 1)}},
        [this, alive, callback](const nlohmann::json& r) {
            if (!*alive) return;
            nlohmann::json result = nullptr;
            if (r.is_object() && r.contains("params") && r["params"].is_string())
                result = inviteAnswer(r["params"].get<std::string>());
            answer(callback, nlohmann::json::array({result}));
        },
        false);
}

// Reports a state and a token through "checkLoginStateCB". Each failure handled here is reported
// as "unknown" with a null token, so the game is not left waiting for it.
void LoopbackHostPage::checkLoginState() {
    auto alive = _alive;
    // Tests the flag itself, so the timer below can call it without a check of its own.
    auto reply = [this, alive](const std::string& state, const nlohmann::json& token) {
        if (*alive) answer("checkLoginStateCB", nlohmann::json::array({state, token}));
    };
    if (!WebAddress::mayCarrySecret(_s.networkBase)) {
        log("log-in state not asked: the token would travel over plain HTTP");
        // Sent from a timer so that the callback does not run inside the game's own call.
        _s.loop.timers().setTimeout(0, [reply] { reply("unknown", nullptr); });
        return;
    }
    // The handlers are built before get returns the id, so they share this cell and read the id
    // from it when they run.
    auto id = std::make_shared<uint64_t>(0);
    *id = _s.http.get(
        _s.networkBase + "/canvas/login_status?" + WebAddress::buildQuery({{"client_id", _s.appId}}),
        [this, alive, id, reply](const HttpClient::Response& resp) {
            if (!*alive) return;
            _requests.erase(*id);
            // Exceptions are turned off: a body that is not JSON gives a value that is not an
            // object, which leaves the state empty and ends as "unknown".
            auto j = nlohmann::json::parse(resp.body, nullptr, false);
            const std::string state = j.is_object() && j.contains("status") && j["status"].is_string()
                                          ? j["status"].get<std::string>()
                                          : "";
            if (state != "connected" && state != "not_authorized" && state != "unknown") {
                log("log-in state: the page's answer was not understood");
                reply("unknown", nullptr);
                return;
            }
            nlohmann::json token = nullptr;
            // If "authResponse" is missing, operator[] adds it as null on this non-const value, so
            // is_object is false and nothing throws.
            if (state == "connected" && j["authResponse"].is_object() &&
                j["authResponse"].value("accessToken", nlohmann::json()).is_string()) {
                const std::string t = j["authResponse"]["accessToken"].get<std::string>();
                // An empty token or one over 512 bytes is left out, but the state stays, so the
                // game can receive "connected" with a null token.
                if (!t.empty() && t.size() <= 512) token = t;
            }
            reply(state, token);
        },
        [this, alive, id, reply](const std::string& message) {
            if (!*alive) return;
            _requests.erase(*id);
            log("log-in state not known: " + message);
            reply("unknown", nullptr);
        });
    // A started request is remembered so that the destructor can cancel it; both handlers remove
    // it again.
    if (*id) _requests.insert(*id);
}

}  // namespace platform
