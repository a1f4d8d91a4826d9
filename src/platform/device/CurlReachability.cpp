/*
 * Checks whether addresses answer by running HEAD requests on a shared curl multi handle. A
 * monitor's start() registers a transfer under a fresh id, poll() drives the transfers and
 * collects the finished ones, and each callback then runs from poll(). The service owns the shared
 * state, while monitors hold only a weak reference and so may outlive it. poll() must be called
 * repeatedly, by hand or through attach(), for anything to be reported.
 */
#include "platform/device/CurlReachability.h"

#include <curl/curl.h>

#include <vector>

namespace platform {

struct CurlReachabilityService::Impl {
    CURLM* multi = nullptr;
    long timeoutMs = 10000;
    uint64_t nextId = 1;
    struct Transfer {
        CURL* easy = nullptr;
        ReachabilityMonitor::StatusFn fn;
    };
    std::map<uint64_t, Transfer> transfers;

    // Unknown ids are ignored, so stopping after the report has been delivered does nothing. The
    // easy handle has to leave the multi handle before it is cleaned up.
    void remove(uint64_t id) {
        auto it = transfers.find(id);
        if (it == transfers.end()) return;
        if (it->second.easy) {
            curl_multi_remove_handle(multi, it->second.easy);
            curl_easy_cleanup(it->second.easy);
        }
        transfers.erase(it);
    }
};

namespace {
// Claiming the full size tells curl the data was consumed; a smaller count would abort the
// transfer with a write error.
size_t discardBody(char*, size_t size, size_t n, void*) {
    return size * n;
}

class CurlMonitor final : public ReachabilityMonitor {
  public:
    CurlMonitor(std::weak_ptr<CurlReachabilityService::Impl> impl, std::string url)
        : _impl(std::move(impl)), _url(std::move(url)) {}
    ~CurlMonitor() override { stop(); }

    void start(StatusFn onStatus) override {
        auto impl = _impl.lock();
        // The id stays set after the report, so a monitor can start again only after stop().
        if (!impl || _id) return;
        CURL* easy = curl_easy_init();
        _id = impl->nextId++;
        if (!easy) {
            // Report on the next poll, never inside start().
            impl->transfers[_id] = {nullptr, std::move(onStatus)};
            return;
        }
        curl_easy_setopt(easy, CURLOPT_URL, _url.c_str());
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, impl->timeoutMs);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discardBody);
        // Carries the id rather than a pointer, so poll() can look the transfer up and notice when
        // it is already gone.
        curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(_id)));
        impl->transfers[_id] = {easy, std::move(onStatus)};
        curl_multi_add_handle(impl->multi, easy);
    }

    void stop() override {
        if (!_id) return;
        if (auto impl = _impl.lock()) impl->remove(_id);
        _id = 0;
    }

  private:
    std::weak_ptr<CurlReachabilityService::Impl> _impl;
    std::string _url;
    uint64_t _id = 0;
};
}  // namespace

CurlReachabilityService::CurlReachabilityService(long transferTimeoutMs) : _impl(std::make_shared<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _impl->multi = curl_multi_init();
    _impl->timeoutMs = transferTimeoutMs;
}

CurlReachabilityService::~CurlReachabilityService() {
    detach();
    // Ids are copied first because remove() erases from the map being walked. All easy handles are
    // released before the multi handle.
    std::vector<uint64_t> ids;
    for (auto& [id, t] : _impl->transfers) ids.push_back(id);
    for (uint64_t id : ids) _impl->remove(id);
    if (_impl->multi) curl_multi_cleanup(_impl->multi);
}

std::unique_ptr<ReachabilityMonitor> CurlReachabilityService::createMonitor(const std::string& url) {
    return std::make_unique<CurlMonitor>(_impl, url);
}

void CurlReachabilityService::poll() {
    if (!_impl->multi) return;
    int running = 0;
    curl_multi_perform(_impl->multi, &running);
    // Results are gathered before any callback runs, since a callback may start or stop monitors
    // and so change the map.
    std::vector<std::pair<uint64_t, bool>> done;
    for (auto& [id, t] : _impl->transfers) {
        if (!t.easy) done.emplace_back(id, false);
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(_impl->multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        long code = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &code);
        // Redirects are followed, so the code is normally that of the last answer: a 301 leading
        // to a 404 counts as unavailable.
        bool ok = msg->data.result == CURLE_OK && code >= 200 && code < 400;
        done.emplace_back(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(priv)), ok);
    }
    for (auto [id, ok] : done) {
        // An earlier callback in this round may have stopped this monitor; its result is then
        // dropped.
        auto it = _impl->transfers.find(id);
        if (it == _impl->transfers.end()) continue;
        // Moved out first, because remove() destroys the entry that holds it.
        auto fn = std::move(it->second.fn);
        _impl->remove(id);  // one report per monitor
        if (fn) fn(ok);
    }
}

// Detaching first leaves at most one hook. The loop must outlive the attachment, as detach() calls
// back into it.
void CurlReachabilityService::attach(MainLoop& loop) {
    detach();
    _loop = &loop;
    _hook = loop.addHook(FramePhase::Network, [this] { poll(); });
}

void CurlReachabilityService::detach() {
    if (_loop && _hook) _loop->removeHook(_hook);
    _loop = nullptr;
    _hook = 0;
}

}  // namespace platform
