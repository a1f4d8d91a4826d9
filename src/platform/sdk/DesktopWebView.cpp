/*
 * Carries one page load from address to answer. loadUrl checks the address, swaps a return page
 * for a loopback listener and calls fetch; onPage then follows a redirect, recognises the return,
 * or hands the page to the browser. Nothing reaches the listener directly: post queues events, and
 * tick, run by a main loop hook, polls the loopback listener and delivers the queue in order.
 * Callbacks that outlive their load are held off by the shared _alive flag and the _load number.
 */
#include "platform/sdk/DesktopWebView.h"

#include <cstdio>

#include "platform/core/MainLoop.h"
#include "platform/core/WebAddress.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/LoopbackReturnListener.h"
#include "platform/sdk/SecureRandom.h"
#include "platform/sdk/UrlOpener.h"

namespace platform {

namespace {

// Query keys that carry a credential in a page address.
bool isSecretKey(const std::string& name) {
    return name == "access_token" || name == "code" || name == "openkey" || name == "input_token";
}

// Checks the query and the fragment. A key with an empty value does not count, so a bare "code="
// does not stop a page.
bool carriesSecret(const WebAddress& a) {
    for (const auto* part : {&a.query, &a.fragment})
        for (const auto& [name, value] : WebAddress::parseQuery(*part))
            if (isSecretKey(name) && !value.empty()) return true;
    return false;
}

}  // namespace

DesktopWebView::DesktopWebView(Services services) : _s(std::move(services)) {
    // The hook keeps its own copy of the flag, so it can test it without touching a destroyed
    // view.
    auto alive = _alive;
    _hook = _s.loop.addHook(FramePhase::Network, [this, alive] {
        if (*alive) tick();
    });
}

DesktopWebView::~DesktopWebView() {
    *_alive = false;
    stop();
    _s.loop.removeHook(_hook);
}

void DesktopWebView::log(const std::string& line) const {
    if (_s.log) {
        _s.log("[web view] " + line);
    } else {
        std::fprintf(stderr, "[web view] %s\n", line.c_str());
    }
}

void DesktopWebView::post(Kind kind, std::string text) {
    _events.push_back({kind, std::move(text)});
}

// Ends the load but keeps the queue, so the listener still gets the events posted earlier, with
// the error after them.
void DesktopWebView::fail(const std::string& message) {
    log(message);
    stop();
    post(Kind::Error, message);
}

// Ends the request, both timers and the return listener. The queued events and the load number are
// left alone; loadUrl and dispose clear the queue themselves.
void DesktopWebView::stop() {
    if (_request) _s.http.cancel(_request);
    _request = 0;
    _s.loop.timers().cancel(_pageTimer);
    _s.loop.timers().cancel(_returnTimer);
    _pageTimer = _returnTimer = 0;
    _return.reset();
}

int DesktopWebView::returnPort() const {
    return _return && _return->isOpen() ? _return->port() : 0;
}

// Final: a later loadUrl returns at once, and the hook stays registered until destruction with
// nothing to do.
void DesktopWebView::dispose() {
    _disposed = true;
    stop();
    _events.clear();
}

void DesktopWebView::loadUrl(const std::string& address) {
    if (_disposed) return;
    stop();
    _events.clear();
    // From here the callbacks and timers of an earlier load see a different number and return
    // without effect.
    ++_load;
    _originalReturn.clear();
    _answerInFragment = false;
    post(Kind::Changing, address);
    auto a = WebAddress::parse(address);
    if (!a || (a->scheme != "http" && a->scheme != "https")) {
        fail("not opened: only http and https pages are shown (" +
             (a ? a->scheme : std::string("no address")) + ")");
        return;
    }
    // Tested on the address as given, before a listener is opened or anything is sent.
    if (carriesSecret(*a) && !WebAddress::mayCarrySecret(address)) {
        fail("not opened: " + WebAddress::forLog(address) + " would send a credential over plain HTTP");
        return;
    }
    // The first "redirect_uri" or "next" whose value is a web address is taken as the return page.
    // One with another kind of value is skipped, and without a match the address is loaded
    // unchanged.
    auto pairs = WebAddress::parseQuery(a->query);
    auto returnAt = pairs.end();
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        if ((it->first == "redirect_uri" || it->first == "next") && WebAddress::isWeb(it->second)) {
            returnAt = it;
            break;
        }
    }
    std::string target = address;
    if (returnAt != pairs.end()) {
        // The state becomes part of the listener's path, which isReturn compares in full, so a
        // request to the right port alone is not taken for the answer.
        auto state = SecureRandom::hex(16);
        if (!state) {
            fail("no random state for the return address");
            return;
        }
        _return = std::make_unique<LoopbackReturnListener>("/r/" + *state);
        std::string error;
        if (!_return->open(&error)) {
            fail(error);
            return;
        }
        _originalReturn = returnAt->second;
        returnAt->second = _return->address();
        if (returnAt->first == "redirect_uri") {
            const auto type = WebAddress::value(pairs, "type").value_or("");
            const auto response = WebAddress::value(pairs, "response_type").value_or("");
            // A search within the text, since response_type may list several values: "code token"
            // counts as a token flow, "code" does not.
            _answerInFragment = type == "user_agent" || response.find("token") != std::string::npos;
            if (_answerInFragment) {
                // An existing response_mode is removed first, so that the request carries just the
                // one asking for the query.
                std::erase_if(pairs, [](const auto& p) { return p.first == "response_mode"; });
                pairs.emplace_back("response_mode", "query");
            }
        }
        a->query = WebAddress::buildQuery(pairs);
        a->hasQuery = true;
        target = a->toString();
    }
    fetch(target, 0);
}

void DesktopWebView::fetch(const std::string& address, int hops) {
    HttpClient::Request r;
    r.url = address;
    // Each redirect must come back to onPage, which counts the hops and catches the one that leads
    // to the listener.
    r.followRedirects = false;
    r.maxBodyBytes = kMaxPageBytes;
    const uint64_t load = _load;
    auto alive = _alive;
    _request = _s.http.start(
        r,
        [this, alive, load, address, hops](const HttpClient::Response& resp) {
            if (!*alive || load != _load || _disposed) return;
            _request = 0;
            _s.loop.timers().cancel(_pageTimer);
            _pageTimer = 0;
            onPage(address, hops, resp.status, resp.header("location"));
        },
        [this, alive, load](const std::string& message) {
            if (!*alive || load != _load || _disposed) return;
            _request = 0;
            // Compared with the whole message, so it depends on HttpClient's exact wording; with
            // other wording the general branch below reports the error.
            if (message == "answer larger than the limit")
                fail("load error: the page is larger than 1 MiB");
            else
                fail("load error: " + message);
        });
    if (!_request) {
        fail("load error: the request could not start");
        return;
    }
    // Times a single hop, not the whole load: the answer cancels it and the next fetch sets a new
    // one. With 10 redirects there are 11 requests, each with its own 30 s.
    _pageTimer = _s.loop.timers().setTimeout(kPageTimeoutMs, [this, alive, load] {
        if (!*alive || load != _load) return;
        _pageTimer = 0;
        fail("load error: the page did not answer within 30 s");
    });
}

// True only when scheme, host, port and the path with its random state all match the open
// listener. *query is written only then.
bool DesktopWebView::isReturn(const std::string& address, std::string* query) const {
    if (!_return) return false;
    auto a = WebAddress::parse(address);
    if (!a || a->scheme != "http" || a->host != "127.0.0.1" || a->port != _return->port()) return false;
    auto expected = WebAddress::parse(_return->address());
    if (!expected || a->path != expected->path) return false;
    *query = a->query;
    return true;
}

void DesktopWebView::onPage(const std::string& address, int hops, long status,
                            const std::string& locationHeader) {
    // A 3xx status without a Location header is not followed; it falls through to the status check
    // below and ends as an error.
    if (status >= 300 && status < 400 && !locationHeader.empty()) {
        auto next = WebAddress::resolve(address, locationHeader);
        if (!next) {
            fail("load error: a redirect to something other than a web page was refused");
            return;
        }
        // The first fetch has hops 0. At hops 9 the tenth redirect is still followed (10 > 10 is
        // false); at hops 10 the next one fails, even if it leads to the return page.
        if (hops + 1 > kMaxRedirects) {
            fail("load error: more than 10 redirects");
            return;
        }
        std::string query;
        // The provider may answer without asking the user anything. The query is then taken from
        // the redirect itself, and no browser is opened.
        if (isReturn(*next, &query)) {
            returned(query);
            return;
        }
        post(Kind::Changing, *next);
        fetch(*next, hops + 1);
        return;
    }
    if (status < 200 || status >= 300) {
        fail("load error: " + WebAddress::forLog(address) + " answered HTTP " + std::to_string(status));
        return;
    }
    // Posted before the browser is started, so when none opens, the listener gets Complete and
    // then Error.
    _location = address;
    post(Kind::Change, address);
    post(Kind::Complete);
    if (!_s.opener.openUrl(address)) {
        fail("no browser could open " + WebAddress::forLog(address));
        return;
    }
    log("opened " + WebAddress::forLog(address) + " in the browser");
    // Without a return page the load is finished here. Otherwise the wait is counted from the
    // browser's opening, not from loadUrl.
    if (_return) {
        const uint64_t load = _load;
        auto alive = _alive;
        _returnTimer = _s.loop.timers().setTimeout(kReturnWaitMs, [this, alive, load] {
            if (!*alive || load != _load) return;
            _returnTimer = 0;
            fail("no answer came back from the browser within 5 minutes");
        });
    }
}

void DesktopWebView::returned(const std::string& query) {
    // Destroys the listener, so query must not refer to text inside it; both callers pass a local
    // string.
    stop();
    std::string address = _originalReturn;
    // With the answer "code=1", a return page ending in "/done" becomes "/done?code=1", and one
    // ending in "/done?x=2" becomes "/done?x=2&code=1". In a token flow the answer follows "#"
    // instead.
    if (!query.empty()) {
        if (_answerInFragment)
            address += "#" + query;
        else
            address += (address.find('?') == std::string::npos ? "?" : "&") + query;
    }
    _location = address;
    post(Kind::Changing, address);
    post(Kind::Change, address);
    post(Kind::Complete);
}

void DesktopWebView::tick() {
    if (_disposed) return;
    if (_return) {
        LoopbackReturnListener::Result r;
        if (_return->poll(r)) {
            if (r.ok)
                returned(r.query);
            else
                fail(r.error);
        }
    }
    // A handler may dispose of the view or destroy it: check after each one.
    auto alive = _alive;
    // The flag is tested first, because the other conditions read members. If a handler loads
    // another page, the old events are cleared and the new ones are delivered by this same loop.
    while (*alive && !_disposed && !_events.empty()) {
        // Taken off the queue before the handler runs, since the handler may clear the queue.
        Event e = std::move(_events.front());
        _events.pop_front();
        // Copies: the handler may replace the listener or destroy the view while it runs.
        switch (e.kind) {
            case Kind::Changing:
                if (auto fn = _listener.locationChanging) fn(e.text);
                break;
            case Kind::Change:
                if (auto fn = _listener.locationChange) fn(e.text);
                break;
            case Kind::Complete:
                if (auto fn = _listener.complete) fn();
                break;
            case Kind::Error:
                if (auto fn = _listener.error) fn(e.text);
                break;
        }
    }
}

}  // namespace platform
