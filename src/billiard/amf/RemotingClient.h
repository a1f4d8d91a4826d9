#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "billiard/amf/RemotingClientOption.h"
#include "billiard/amf/RemotingTransport.h"
#include "platform/core/Timers.h"

namespace billiard {

// The one lobby remote-call client: calls go out one at a time in the order handed in, each limited
// to 60,000 ms; negative envelope codes are announced and go to the fault callback.
//
// Every call goes to the secure endpoint, whatever the server's useHttpsAll says: the session,
// the sync records, purchases and awards never travel in the clear. A secure endpoint that is not
// HTTPS is used only for a loopback host (the development server); any other refuses the call
// with an error line. Arguments of calls marked to hide them never reach a log line.
class RemotingClient {
  public:
    static constexpr int64_t CALL_TIME_OUT_MS = 60000;
    using CallHandle = uint64_t;

    // What the client tells the rest of the game; the application wires these to the facade.
    struct Hooks {
        std::function<void(int32_t code)> commVoFail;           // "COMM_VO_FAIL" with the code
        std::function<void()> markOnline;                       // ConfigProxy.setHasInternet(true, true)
        std::function<void(const std::string& line)> logAmf;    // amf category
        std::function<void(const std::string& line)> logError;  // error category
    };

    // The values some calls fill in themselves rather than take from their callers.
    struct ClientValues {
        std::function<std::string()> deviceId;       // ConfigProxy.uuid
        std::function<std::string()> clientVersion;  // CC.clientFullVerStr
        std::function<std::string()> capabilities;   // the runtime's capabilities text
        std::function<std::string()> osCode;         // SC.CLIENT_OS_VERSION: "1" Android, "2" iOS
        std::function<std::string()> deviceType;     // CC.clientDeviceType as text
    };

    RemotingClient(std::string endPoint, std::string secureEndPoint,
                   std::shared_ptr<RemotingTransport> transport, platform::TimerService& timers,
                   Hooks hooks = {});
    ~RemotingClient();
    RemotingClient(const RemotingClient&) = delete;
    RemotingClient& operator=(const RemotingClient&) = delete;

    // The client in use, or null before creation. Only the first creation takes effect.
    static RemotingClient* rc();
    static RemotingClient& create(std::string endPoint, std::string secureEndPoint,
                                  std::shared_ptr<RemotingTransport> transport,
                                  platform::TimerService& timers, Hooks hooks = {});
    static void destroy();  // end of the run, and between tests

    // The server's flag, kept for its readers; it no longer moves calls to the plain endpoint.
    static void setUseHttpsAll(bool value) { _useHttpsAll = value; }
    static bool useHttpsAll() { return _useHttpsAll; }

    // HTTPS, or plain HTTP to a loopback host (localhost, 127.0.0.0/8, ::1).
    static bool isSecureEndpointAllowed(const std::string& url);

    void setEndPoint(const std::string& endPoint, const std::string& secureEndPoint);
    const std::string& endPoint() const { return _endPoint; }
    const std::string& secureEndPoint() const { return _secureEndPoint; }
    void setHooks(Hooks hooks) { _hooks = std::move(hooks); }
    void setClientValues(ClientValues values) { _values = std::move(values); }
    // Each value from its source; empty when none is set.
    std::string deviceId() const { return _values.deviceId ? _values.deviceId() : std::string(); }
    std::string clientVersion() const {
        return _values.clientVersion ? _values.clientVersion() : std::string();
    }
    std::string capabilities() const { return _values.capabilities ? _values.capabilities() : std::string(); }
    std::string osCode() const { return _values.osCode ? _values.osCode() : std::string(); }
    std::string deviceType() const { return _values.deviceType ? _values.deviceType() : std::string(); }

    // Queues the call and starts it when nothing is in flight. The outcome arrives later.
    CallHandle callRemoting(RemotingClientOption option);
    // Withdraws a queued call, or drops the call in flight (its answer is ignored, no callback
    // runs, the next call starts). Unknown or finished handles are ignored.
    void cancel(CallHandle handle);

    bool inCall() const { return _inCall; }
    size_t queued() const { return _rcOptions.size(); }

  private:
    struct Pending {
        CallHandle handle;
        RemotingClientOption option;
    };
    void startCallRemoting();
    void onResult(uint64_t token, RemotingAnswer answer);
    void onFault(uint64_t token, const RemotingFault& fault);
    void onOpertionTimerOut(uint64_t token);
    void endCall();
    void refuseLater(uint64_t token, const std::string& type, const std::string& details);
    void logError(const std::string& s) const;

    static inline bool _useHttpsAll = true;
    std::string _endPoint;
    std::string _secureEndPoint;
    std::shared_ptr<RemotingTransport> _transport;
    platform::TimerService* _timers;
    Hooks _hooks;
    ClientValues _values;
    std::deque<Pending> _rcOptions;
    bool _inCall = false;
    std::unique_ptr<Pending> _currROption;
    uint64_t _token = 0;  // identifies the call in flight; stale answers carry an older one
    RemotingTransport::CallId _transportId = 0;
    platform::TimerId _timeOutTimerHash = 0;
    CallHandle _nextHandle = 1;
    std::shared_ptr<bool> _alive;
};

}  // namespace billiard
