/*
 * Runs HTTP requests on one libcurl multi handle without blocking the caller. start() fills a
 * Transfer with the request's handle, buffers and callbacks and files it under an id that libcurl
 * also carries as private data. poll() lets libcurl move data, during which the callbacks below
 * write into the Transfer, then takes finished requests out of the map, frees their curl parts and
 * reports the result. An easy handle has to leave the multi handle before its cleanup, an order
 * that poll(), cancel() and the destructor all keep.
 */
#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <vector>

#include "platform/core/AsciiText.h"
#include "platform/core/MainLoop.h"

namespace platform {

// libcurl holds raw pointers into this object, so it lives on the heap and its address stays the
// same when its unique_ptr moves. It has no destructor for the curl parts: whoever drops a
// Transfer frees the easy handle and the header list by hand.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    Headers responseHeaders;
    size_t headerBytes = 0;
    // CURLOPT_POSTFIELDS does not copy, so the request bytes must stay here unchanged until the
    // transfer ends.
    std::string request;
    size_t limit = 0;
    bool tooLarge = false;
    bool resendOnLostConnection = true;
    long requestsMade = 0;  // times the request was about to go out on a connection
    bool lostConnection = false;
    Done onDone;
    Failed onFailed;
    char error[CURL_ERROR_SIZE] = {0};
};

namespace {

size_t onData(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    size_t bytes = size * n;
    // Tested before appending, so the body never grows past the limit; reaching it exactly is
    // allowed. With a limit of 4194304 and 4190000 bytes held, a chunk of 16384 would make 4206384
    // and is refused.
    if (t->body.size() + bytes > t->limit) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, bytes);
    return bytes;
}

// Counts the header bytes of the whole transfer: the total is not reset at a new status line, so a
// chain of redirects shares the one allowance of 262144 bytes.
constexpr size_t kMaxHeaderBytes = 256 * 1024;

// Headers of one answer; a new status line (after a redirect or a 100 Continue) starts again.
size_t onHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    const size_t bytes = size * n;
    t->headerBytes += bytes;
    if (t->headerBytes > kMaxHeaderBytes) return 0;  // endless headers end the transfer
    // The data has no terminating zero, so the string is built from its length.
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.compare(0, 5, "HTTP/") == 0) {
        t->responseHeaders.clear();
        return bytes;
    }
    const size_t colon = line.find(':');
    // Skips lines without a name, such as the blank line that ends the headers.
    if (colon == std::string::npos || colon == 0) return bytes;
    // Lower case here is what lets header() compare directly. For "Content-Type: text/html" the
    // colon is at 12, the value scan starts at 13 and stops at 14, giving "content-type" and
    // "text/html".
    std::string name = platform::asciiLower(line.substr(0, colon));
    size_t v = colon + 1;
    while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
    t->responseHeaders.emplace_back(std::move(name), line.substr(v));
    return bytes;
}

// Called on a connection, new or kept, just before the request goes out: once, once more per
// followed redirect, and once more each time libcurl would send the request again because its
// kept connection died after the request was written. At most one such resend is let through.
int onBeforeRequest(void* user, char*, char*, int, int) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    ++t->requestsMade;
    long redirects = 0;
    curl_easy_getinfo(t->easy, CURLINFO_REDIRECT_COUNT, &redirects);
    // One call is expected for the first request and one per redirect; the rest are resends. The
    // first call gives 1 - (0 + 1) = 0, and a third call after one redirect gives 3 - (1 + 1) = 1.
    const long resends = t->requestsMade - (redirects + 1);
    if (resends > (t->resendOnLostConnection ? 1 : 0)) {
        // Noted here because libcurl reports just an aborted callback; poll() turns the flag into
        // LOST_CONNECTION.
        t->lostConnection = true;
        return CURL_PREREQFUNC_ABORT;
    }
    return CURL_PREREQFUNC_OK;
}

// A line break would begin another header line, and a zero byte would cut the text short when it
// is passed on as a C string. The zero needs its own search because the set given to find_first_of
// ends at it.
bool safeHeaderText(const std::string& s) {
    return s.find_first_of("\r\n") == std::string::npos && s.find('\0') == std::string::npos;
}

void globalInit() {
    // A static initialiser runs once per process, so further clients skip the call.
    static bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

}  // namespace

HttpClient::HttpClient() {
    globalInit();
    _multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // The hook captures this client, so it is removed before anything is torn down. Requests still
    // in flight are dropped without a callback.
    detach();
    for (auto& [id, t] : _transfers) {
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), t->easy);
        curl_easy_cleanup(t->easy);
        curl_slist_free_all(t->headers);
    }
    _transfers.clear();
    if (_multi) curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

HttpClient::RequestId HttpClient::get(const std::string& url, Done onDone, Failed onFailed) {
    Request r;
    r.url = url;
    return start(r, std::move(onDone), std::move(onFailed));
}

// Returns 0 when the request could not be started, and then neither callback runs, so the caller
// has to check the id. The request is not needed after the call: its body is copied and libcurl
// copies the other strings.
HttpClient::RequestId HttpClient::start(const Request& req, Done onDone, Failed onFailed) {
    if (!_multi) return 0;
    auto t = std::make_unique<Transfer>();
    t->easy = curl_easy_init();
    if (!t->easy) return 0;
    t->limit = req.maxBodyBytes;
    t->request = req.body;
    t->onDone = std::move(onDone);
    t->onFailed = std::move(onFailed);
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, req.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, req.followRedirects ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
    if (req.maxIdleReuseSeconds > 0) curl_easy_setopt(e, CURLOPT_MAXAGE_CONN, req.maxIdleReuseSeconds);
    if (req.freshConnection) curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    t->resendOnLostConnection = req.resendOnLostConnection;
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, onBeforeRequest);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());
    // redirects stay on the web schemes
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (req.method == "POST") {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // the body is bytes: its size, never a terminating zero, ends it
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t->request.data());
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE, long(t->request.size()));
        if (!req.contentType.empty() && safeHeaderText(req.contentType))
            t->headers = curl_slist_append(t->headers, ("Content-Type: " + req.contentType).c_str());
        // curl would otherwise ask for a 100 Continue and wait for it
        t->headers = curl_slist_append(t->headers, "Expect:");
    }
    for (const auto& [name, value] : req.headers) {
        // Such a header is left out and the request still goes. A colon in the name would move the
        // split: name "A:B" with value "c" would read as header A with value "B: c".
        if (name.empty() || !safeHeaderText(name) || !safeHeaderText(value) ||
            name.find(':') != std::string::npos)
            continue;
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    }
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    // Must be the id given out below; _next is raised only after the handle is accepted, so both
    // are the same number.
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(uintptr_t(_next)));
    if (curl_multi_add_handle(static_cast<CURLM*>(_multi), e) != CURLM_OK) {
        curl_easy_cleanup(e);
        curl_slist_free_all(t->headers);
        return 0;
    }
    RequestId id = _next++;
    _transfers.emplace(id, std::move(t));
    return id;
}

// May be called from a callback. A request whose own callback is running has already left the map,
// so cancelling it does nothing.
void HttpClient::cancel(RequestId id) {
    auto it = _transfers.find(id);
    if (it == _transfers.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), it->second->easy);
    curl_easy_cleanup(it->second->easy);
    curl_slist_free_all(it->second->headers);
    _transfers.erase(it);
}

void HttpClient::poll() {
    if (!_multi || _transfers.empty()) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(_multi), &running);
    // Results are copied out before any handle is removed, because a libcurl message does not
    // outlive its handle's removal.
    std::vector<std::pair<RequestId, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(static_cast<CURLM*>(_multi), &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &priv);
        finished.emplace_back(RequestId(reinterpret_cast<uintptr_t>(priv)), m->data.result);
    }
    for (auto [id, code] : finished) {
        auto it = _transfers.find(id);
        // An earlier callback in this loop may have cancelled it: if 3 and 4 finish together and
        // 3's callback cancels 4, then 4 is skipped here.
        if (it == _transfers.end()) continue;
        std::unique_ptr<Transfer> t = std::move(it->second);
        _transfers.erase(it);
        long status = 0;
        // Has to be read while the handle still exists.
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), t->easy);
        curl_easy_cleanup(t->easy);
        curl_slist_free_all(t->headers);
        // callbacks last: they may start or cancel other requests
        if (code == CURLE_OK) {
            if (t->onDone) t->onDone(Response{status, std::move(t->body), std::move(t->responseHeaders)});
        } else if (t->onFailed) {
            // The transfer's own flags come first, as libcurl's text would name just a write error
            // or an abort. Next comes the detailed error text, then the general one for the code.
            std::string msg = t->tooLarge ? std::string("answer larger than the limit")
                              : t->lostConnection
                                  ? std::string(LOST_CONNECTION)
                                  : (t->error[0] ? std::string(t->error) : curl_easy_strerror(code));
            t->onFailed(msg);
        }
    }
}

// An absent header and one with an empty value both give an empty string.
std::string HttpClient::Response::header(const std::string& name) const {
    const std::string lowerName = platform::asciiLower(name);
    for (const auto& [n, v] : headers)
        if (n == lowerName) return v;
    return "";
}

void HttpClient::attach(MainLoop& loop) {
    detach();
    _loop = &loop;
    _hook = loop.addHook(FramePhase::Network, [this] { poll(); });
}

// Clearing the pointer makes a second call harmless. The loop must still exist when this runs, the
// destructor's call included.
void HttpClient::detach() {
    if (_loop) _loop->removeHook(_hook);
    _loop = nullptr;
}

}  // namespace platform
