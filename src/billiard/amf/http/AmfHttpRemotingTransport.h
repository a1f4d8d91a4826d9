#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>

#include "billiard/amf/RemotingTransport.h"
#include "platform/amf/AmfPacket.h"
#include "platform/net/HttpClient.h"

namespace platform {
class MainLoop;
}

namespace billiard {

// The lobby server's transport: each call is one POST of an AMF remoting packet
// ("application/x-amf") to the endpoint, answered by one packet holding the CommVo envelope. A
// status other than 200 (a redirect is not followed), a failed transfer (status 0), an answer
// that is no packet or no answer to this call, and the server's error message all become a
// RemotingFault. The session is the server's cookie, kept in memory per host and sent back with
// every later call to that host; it is never stored or logged, and neither is any body or header.
// A call the server may apply twice is never sent twice: when its kept connection closes after
// the call went out, it fails rather than being sent again on a new connection. Calls that only
// read, or that the server applies once per record hash, go out once more on a new connection
// then. A kept connection idle for nearly the time-out the server announced (Keep-Alive) is not
// used again, so the server does not close it as a call goes out on it.
// Nothing blocks: the transfers run in the main loop's network phase (attach) or in poll().
class AmfHttpRemotingTransport final : public RemotingTransport {
  public:
    struct Options {
        size_t maxAnswerBytes = 4u << 20;
        long connectTimeoutMs = 10000;
        // A kept connection idle longer than this is replaced by a new one: below the lobby
        // server's keep-alive wait (5 s), so the server never closes a connection as a call goes
        // out on it.
        long maxIdleReuseSeconds = 2;
        platform::AmfPacketLimits limits;
        // Methods safe to send again (see above).
        std::set<std::string> resendable = defaultResendable();
        // Milliseconds on a steady clock, for the idle time of kept connections.
        std::function<int64_t()> nowMs;
    };
    static std::set<std::string> defaultResendable();

    AmfHttpRemotingTransport() : AmfHttpRemotingTransport(Options{}) {}
    explicit AmfHttpRemotingTransport(Options options);
    ~AmfHttpRemotingTransport() override;

    CallId send(const std::string& endpointUrl, const std::string& destination, const std::string& method,
                const std::vector<RemoteValue>& params, std::function<void(RemotingAnswer)> onResult,
                std::function<void(RemotingFault)> onFault) override;
    void cancel(CallId id) override;

    void attach(platform::MainLoop& loop) { _http.attach(loop); }
    void detach() { _http.detach(); }
    void poll() { _http.poll(); }
    size_t inFlight() const { return _calls.size(); }
    // Whether a session cookie is held for the host of the URL.
    bool hasSession(const std::string& url) const;
    void clearSessions() { _cookies.clear(); }

    // "host:port" of a URL, lower case; empty when it has none.
    static std::string hostKey(const std::string& url);

  private:
    void onAnswer(CallId id, const std::string& host, const std::string& responseUri,
                  const platform::HttpClient::Response& r);
    void keepCookies(const std::string& host, const platform::HttpClient::Response& r);
    void keepIdleLimit(const std::string& host, const platform::HttpClient::Response& r);
    bool needsFreshConnection(const std::string& host) const;
    int64_t now() const;
    std::string cookieHeader(const std::string& host) const;
    std::string newMessageId();

    struct Call {
        platform::HttpClient::RequestId request = 0;
        std::function<void(RemotingAnswer)> onResult;
        std::function<void(RemotingFault)> onFault;
    };

    Options _options;
    platform::HttpClient _http;
    std::map<CallId, Call> _calls;
    std::map<std::string, std::map<std::string, std::string>> _cookies;
    // Per host: when the last answer came and the idle time-out the server announced with it.
    struct Kept {
        int64_t answeredAtMs = 0;
        int64_t idleLimitMs = 0;  // 0: none announced
    };
    std::map<std::string, Kept> _kept;
    CallId _nextId = 1;
    std::mt19937_64 _random;
};

}  // namespace billiard
