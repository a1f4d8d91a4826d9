/*
 * Obtains a session from the wall service, asks for a placement's content, then opens the wall in
 * a browser and listens on this machine for its return. connect() must succeed first, as
 * requestContent() and showContent() depend on _session. While a wall is up, _shown, _return and
 * _returnTimer describe it; tick() polls for the return in the loop's network phase, and
 * dismissed() clears all three, whether the wall came back or timed out. Timer, hook and HTTP
 * callbacks check the shared _alive flag before using the object.
 */
#include "platform/sdk/DesktopOfferWallSdk.h"

#include <cctype>
#include <cstdio>

#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/LoopbackReturnListener.h"
#include "platform/sdk/SecureRandom.h"
#include "platform/sdk/UrlOpener.h"

namespace platform {

namespace {

// Empty text must fail here, because an empty _session is how the other methods recognise that
// there is no connection.
bool usableSession(const std::string& s) {
    if (s.empty() || s.size() > DesktopOfferWallSdk::kMaxSessionBytes) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c)) return false;
    return true;
}

}  // namespace

DesktopOfferWallSdk::DesktopOfferWallSdk(Services services) : _s(std::move(services)) {
    auto alive = _alive;
    _hook = _s.loop.addHook(FramePhase::Network, [this, alive] {
        if (*alive) tick();
    });
}

// Requests under way are not cancelled; their callbacks find the flag lowered and return. A wall
// still shown gets no dismiss event.
DesktopOfferWallSdk::~DesktopOfferWallSdk() {
    *_alive = false;
    _s.loop.timers().cancel(_returnTimer);
    _s.loop.removeHook(_hook);
}

void DesktopOfferWallSdk::log(const std::string& line) const {
    if (_s.log) {
        _s.log("[offer wall] " + line);
    } else {
        std::fprintf(stderr, "[offer wall] %s\n", line.c_str());
    }
}

// The timer id is not kept: if the object goes first, the flag check turns the pending call into
// nothing.
void DesktopOfferWallSdk::later(std::function<void()> fn) {
    auto alive = _alive;
    _s.loop.timers().setTimeout(0, [alive, fn = std::move(fn)] {
        if (*alive && fn) fn();
    });
}

void DesktopOfferWallSdk::connect(const std::string& sdkKey, const nlohmann::json& options,
                                  ConnectListener listener) {
    // The type test comes first because value() throws on anything but an object.
    _logging = options.is_object() && options.value("enable_logging", false);
    auto fail = [this, listener](const std::string& why) {
        log("connect failed: " + why);
        if (listener.onConnectFailure) listener.onConnectFailure();
    };
    // Checked before the request is built, so the key is not sent to an unsuitable address.
    if (!WebAddress::mayCarrySecret(_s.wallBase)) {
        later([fail] { fail("the wall service's address is neither https nor this machine"); });
        return;
    }
    HttpClient::Request r;
    r.method = "POST";
    r.url = _s.wallBase + "/sdk/connect";
    r.contentType = "application/json";
    // The key goes in the body, never in an address that a log line could show.
    r.body = nlohmann::json{{"key", sdkKey}}.dump();
    r.maxBodyBytes = kMaxAnswerBytes;
    r.connectTimeoutMs = 5000;
    auto alive = _alive;
    HttpClient::RequestId id = _s.http.start(
        r,
        [this, alive, listener, fail](const HttpClient::Response& res) {
            if (!*alive) return;
            if (res.status != 200) {
                fail("the service answered HTTP " + std::to_string(res.status));
                return;
            }
            auto j = nlohmann::json::parse(res.body, nullptr, false);
            // Bad JSON, a missing field and a field of another type all end as an empty string,
            // which usableSession() then refuses.
            std::string session = j.is_object() && j.contains("session") && j["session"].is_string()
                                      ? j["session"].get<std::string>()
                                      : std::string();
            if (!usableSession(session)) {
                fail("the service's answer holds no usable session");
                return;
            }
            _session = session;
            if (_logging) log("connected");
            if (listener.onConnectSuccess) listener.onConnectSuccess();
        },
        [alive, fail](const std::string& message) {
            if (*alive) fail(message);
        });
    // start() gives 0 when nothing was started; the failure is deferred so the listener does not
    // run inside connect().
    if (id == 0) later([fail] { fail("the request could not start"); });
}

OfferWallSdk::PlacementId DesktopOfferWallSdk::createPlacement(const std::string& name,
                                                               PlacementListener listener) {
    // _shown uses 0 for "no wall", so an id given out must not be 0.
    PlacementId id = _next++;
    _placements[id] = {name, std::move(listener), false};
    return id;
}

void DesktopOfferWallSdk::requestContent(PlacementId placement) {
    auto it = _placements.find(placement);
    if (it == _placements.end()) return;
    // Looks the placement up again by id when the answer arrives, since time has passed since the
    // request. A failure also clears ready, so content reported by an earlier request no longer
    // counts.
    auto failed = [this, placement](const std::string& why) {
        auto p = _placements.find(placement);
        if (p == _placements.end()) return;
        p->second.ready = false;
        if (_logging) log("content request failed: " + why);
        if (p->second.listener.onRequestFailure) p->second.listener.onRequestFailure(why);
    };
    if (_session.empty()) {
        later([failed] { failed("not connected"); });
        return;
    }
    HttpClient::Request r;
    r.url = _s.wallBase + "/sdk/content?" +
            WebAddress::buildQuery({{"session", _session}, {"placement", it->second.name}});
    r.maxBodyBytes = kMaxAnswerBytes;
    auto alive = _alive;
    HttpClient::RequestId id = _s.http.start(
        r,
        [this, alive, placement, failed](const HttpClient::Response& res) {
            if (!*alive) return;
            if (res.status != 200) {
                failed("HTTP " + std::to_string(res.status));
                return;
            }
            auto p = _placements.find(placement);
            if (p == _placements.end()) return;
            // Status 200 alone means content; the body is not read. The flag is set before the
            // listeners run, so isContentReady() is already true inside them.
            p->second.ready = true;
            if (p->second.listener.onRequestSuccess) p->second.listener.onRequestSuccess();
            if (p->second.listener.onContentReady) p->second.listener.onContentReady();
        },
        [alive, failed](const std::string& message) {
            if (*alive) failed(message);
        });
    if (id == 0) later([failed] { failed("the request could not start"); });
}

bool DesktopOfferWallSdk::isContentReady(PlacementId placement) const {
    auto it = _placements.find(placement);
    return it != _placements.end() && it->second.ready;
}

int DesktopOfferWallSdk::returnPort() const {
    return _return ? _return->port() : 0;
}

// Prepares everything in local variables and changes the object only once the browser has opened.
// A failure on the way therefore leaves ready and _shown untouched, and the local listener is
// destroyed on return.
void DesktopOfferWallSdk::showContent(PlacementId placement) {
    auto it = _placements.find(placement);
    if (it == _placements.end() || _session.empty()) return;
    if (_shown) {
        log("a wall is already shown");
        return;
    }
    // Fresh random text in the path sets this showing's return address apart from that of an
    // earlier wall.
    auto state = SecureRandom::hex(16);
    if (!state) {
        log("no random state for the return address; the wall is not shown");
        return;
    }
    auto ret = std::make_unique<LoopbackReturnListener>("/r/" + *state);
    std::string why;
    // Opened before the browser starts, so the address handed to the page is already in use by the
    // listener.
    if (!ret->open(&why)) {
        log("no return address for the wall: " + why);
        return;
    }
    const std::string page = _s.wallBase + "/wall?" +
                             WebAddress::buildQuery({{"session", _session},
                                                     {"placement", it->second.name},
                                                     {"user", _userId},
                                                     {"return", ret->address()}});
    if (!_s.opener.openUrl(page)) {
        log("no browser could open the wall");
        return;
    }
    // Showing uses the content up: isContentReady() is false until another request succeeds.
    it->second.ready = false;
    _shown = placement;
    _return = std::move(ret);
    // Called with _shown already set, so a showContent() made from inside it is turned away.
    if (it->second.listener.onContentShow) it->second.listener.onContentShow();
    auto alive = _alive;
    _returnTimer = _s.loop.timers().setTimeout(kReturnWaitMs, [this, alive] {
        if (!*alive) return;
        // This timer has just fired, so its id is forgotten before dismissed() cancels whatever
        // _returnTimer holds.
        _returnTimer = 0;
        log("the wall did not come back within 5 minutes; taken as closed");
        dismissed();
    });
}

void DesktopOfferWallSdk::tick() {
    if (!_return) return;
    LoopbackReturnListener::Result r;
    if (_return->poll(r)) dismissed();
}

// Copies the id and clears the state before calling the listener, so onContentDismiss can show the
// next wall straight away.
void DesktopOfferWallSdk::dismissed() {
    _s.loop.timers().cancel(_returnTimer);
    _returnTimer = 0;
    if (_return) _return->close();
    _return.reset();
    PlacementId shown = _shown;
    _shown = 0;
    auto it = _placements.find(shown);
    if (it != _placements.end() && it->second.listener.onContentDismiss)
        it->second.listener.onContentDismiss();
}

}  // namespace platform
