#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class MainLoop;

// HTTP on libcurl's multi interface, driven by poll() from the main loop's network phase: nothing
// blocks the frame. Each request ends in exactly one callback, run inside poll(), unless it is
// cancelled first. Answers larger than the body limit fail rather than grow without bound.
// Bodies are bytes (a std::string may hold any); certificates and host names of HTTPS are always
// checked.
class HttpClient {
  public:
    using RequestId = uint64_t;  // 0: could not start
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Response {
        long status = 0;
        std::string body;
        // The final answer's headers in order, names in lower case.
        Headers headers;
        // The first value of a header (the name in any case); empty when absent.
        std::string header(const std::string& name) const;
    };
    using Done = std::function<void(const Response&)>;
    using Failed = std::function<void(const std::string& message)>;

    struct Request {
        std::string method = "GET";
        std::string url;
        std::string body;
        std::string contentType;
        // Further request headers; a name or value holding a line break is left out.
        Headers headers;
        long connectTimeoutMs = 10000;
        size_t maxBodyBytes = 4u << 20;
        // Off: a redirect is the answer itself (its 3xx status), not followed.
        bool followRedirects = true;
        // Above 0: a kept connection idle longer than this many seconds is not used again (a new
        // one is opened), so a server that closes idle connections after a longer wait never
        // closes one under a request. 0 keeps libcurl's own limit.
        long maxIdleReuseSeconds = 0;
        // On: a request that went out on a kept connection the server then closed before any
        // byte of the answer is sent once more, on a new connection. Off: it fails
        // (LOST_CONNECTION) instead; for requests the server must not apply twice. A connection
        // found closed before the request is written is replaced by a new one either way.
        bool resendOnLostConnection = true;
        // On: a new connection, whatever is kept.
        bool freshConnection = false;
    };
    // The failure message of a request not sent again after its connection was lost.
    static constexpr const char* LOST_CONNECTION =
        "the connection closed before the answer; the request was not sent again";

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    RequestId get(const std::string& url, Done onDone, Failed onFailed);
    RequestId start(const Request& request, Done onDone, Failed onFailed);
    // Drops a request; its callbacks never run. Unknown ids are ignored.
    void cancel(RequestId id);
    void poll();
    size_t active() const { return _transfers.size(); }

    // Polls in the loop's network phase until detached or destroyed.
    void attach(MainLoop& loop);
    void detach();

    struct Transfer;  // one request in flight

  private:
    void* _multi = nullptr;
    RequestId _next = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> _transfers;
    MainLoop* _loop = nullptr;
    uint64_t _hook = 0;
};

}  // namespace platform
