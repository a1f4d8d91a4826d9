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

    static void setUseHttpsAll(bool value) { _useHttpsAll = value; }
    static bool useHttpsAll() { return _useHttpsAll; }

    void setEndPoint(const std::string& endPoint, const std::string& secureEndPoint);
    const std::string& endPoint() const { return _endPoint; }
    const std::string& secureEndPoint() const { return _secureEndPoint; }
    void setHooks(Hooks hooks) { _hooks = std::move(hooks); }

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
    void logError(const std::string& s) const;

    static inline bool _useHttpsAll = true;
    std::string _endPoint;
    std::string _secureEndPoint;
    std::shared_ptr<RemotingTransport> _transport;
    platform::TimerService* _timers;
    Hooks _hooks;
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
