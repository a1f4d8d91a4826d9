/*
 * Runs remote calls one at a time over a shared transport: callRemoting queues an option,
 * startCallRemoting sends the front one, and an answer, fault, timeout or cancel ends it and
 * starts the next. The running call is held in _currROption with _inCall set, and _token tells its
 * callbacks apart from those of earlier calls. onResult and onFault both clear that state before
 * they run the caller's functions, then restart the queue. One process-wide instance lives behind
 * rc(), create() and destroy().
 */
#include "billiard/amf/RemotingClient.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/core/WebAddress.h"

namespace billiard {

namespace {
std::unique_ptr<RemotingClient>& instanceSlot() {
    static std::unique_ptr<RemotingClient> rc;
    return rc;
}
}  // namespace

RemotingClient::RemotingClient(std::string endPoint, std::string secureEndPoint,
                               std::shared_ptr<RemotingTransport> transport, platform::TimerService& timers,
                               Hooks hooks)
    : _transport(std::move(transport)),
      _timers(&timers),
      _hooks(std::move(hooks)),
      _alive(std::make_shared<bool>(true)) {
    setEndPoint(endPoint, secureEndPoint);
}

// The timer callbacks capture a bare this, so the pending timer has to be cancelled here. Queued
// and running calls end without their result or fault functions being told.
RemotingClient::~RemotingClient() {
    *_alive = false;
    _timers->cancel(_timeOutTimerHash);
    if (_inCall && _transportId) _transport->cancel(_transportId);
}

RemotingClient* RemotingClient::rc() {
    return instanceSlot().get();
}

// The arguments count only when no instance exists. With one in place they are ignored and the
// existing client is returned, so new endpoints go through setEndPoint, or through destroy()
// first.
RemotingClient& RemotingClient::create(std::string endPoint, std::string secureEndPoint,
                                       std::shared_ptr<RemotingTransport> transport,
                                       platform::TimerService& timers, Hooks hooks) {
    auto& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<RemotingClient>(std::move(endPoint), std::move(secureEndPoint),
                                                std::move(transport), timers, std::move(hooks));
    }
    return *slot;
}

void RemotingClient::destroy() {
    instanceSlot().reset();
    _useHttpsAll = true;
}

bool RemotingClient::isSecureEndpointAllowed(const std::string& url) {
    return platform::WebAddress::mayCarrySecret(url);
}

// A call already sent keeps its old address, while calls still queued use the new one, because
// startCallRemoting reads _secureEndPoint at the moment of sending.
void RemotingClient::setEndPoint(const std::string& endPoint, const std::string& secureEndPoint) {
    if (endPoint == _endPoint && secureEndPoint == _secureEndPoint) return;
    _endPoint = endPoint;
    _secureEndPoint = secureEndPoint;
}

void RemotingClient::logError(const std::string& s) const {
    if (_hooks.logError) _hooks.logError(s);
}

RemotingClient::CallHandle RemotingClient::callRemoting(RemotingClientOption option) {
    CallHandle h = _nextHandle++;
    _rcOptions.push_back({h, std::move(option)});
    startCallRemoting();
    return h;
}

// Neither the result nor the fault function is called for a cancelled call. An unknown or finished
// handle matches nothing and is ignored, so cancelling twice is harmless.
void RemotingClient::cancel(CallHandle handle) {
    for (auto it = _rcOptions.begin(); it != _rcOptions.end(); ++it) {
        if (it->handle == handle) {
            _rcOptions.erase(it);
            return;
        }
    }
    if (_inCall && _currROption && _currROption->handle == handle) {
        if (_transportId) _transport->cancel(_transportId);
        endCall();
        startCallRemoting();
    }
}

// Example: a call that started as token 5 leaves _token at 6 here, so its late answer, still
// carrying 5, fails the check in onResult.
void RemotingClient::endCall() {
    _timers->cancel(_timeOutTimerHash);
    _timeOutTimerHash = 0;
    _currROption.reset();
    _transportId = 0;
    _inCall = false;
    ++_token;  // anything still on its way for the old call is stale now
}

void RemotingClient::startCallRemoting() {
    if (_inCall || _rcOptions.empty()) return;
    _inCall = true;
    _currROption = std::make_unique<Pending>(std::move(_rcOptions.front()));
    _rcOptions.pop_front();
    const uint64_t token = ++_token;
    // This refers into _currROption, which a callback run inside send may already have reset, so
    // opt must not be used after send.
    const RemotingClientOption& opt = _currROption->option;
    // Every call is secure: the flag of the option and the server's useHttpsAll no longer choose.
    const bool secure = true;
    if (_hooks.logAmf) {
        _hooks.logAmf("RemotingClient startCallRemoting " + std::string(secure ? "true" : "false") + " " +
                      opt.method + " " + opt.destination + " " + opt.paramsText() + "!!!!!!!!!!!!!!!!!!!!");
    }
    if (!isSecureEndpointAllowed(_secureEndPoint)) {
        const auto address = platform::WebAddress::parse(_secureEndPoint);
        logError("RemotingClient " + opt.method + " " + opt.destination + " refused: the secure endpoint " +
                 (address ? address->origin() + " is not HTTPS" : std::string("is not a valid address")));
        refuseLater(token, "insecureEndpoint", "the secure endpoint is not HTTPS");
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    // Stands in for absent params; being static, it outlives this function.
    static const std::vector<RemoteValue> kNoArgs;
    _transportId = _transport->send(
        _secureEndPoint, opt.destination, opt.method, opt.params ? *opt.params : kNoArgs,
        [this, alive, token](RemotingAnswer a) {
            if (alive.lock()) onResult(token, std::move(a));
        },
        [this, alive, token](RemotingFault f) {
            if (alive.lock()) onFault(token, f);
        });
    if (token != _token) return;  // a callback already ended this call
    if (_transportId == 0) {
        refuseLater(token, "ioError", "refused by the transport");
        return;
    }
    _timeOutTimerHash = _timers->setTimeout(CALL_TIME_OUT_MS, [this, token] { onOpertionTimerOut(token); });
}

// The call stays current with _inCall set until the timer fires, so the queue waits behind it.
// Sharing _timeOutTimerHash lets endCall and the destructor cancel this notice like an ordinary
// timeout.
void RemotingClient::refuseLater(uint64_t token, const std::string& type, const std::string& details) {
    // Reported from the timer phase, never from inside callRemoting.
    _timeOutTimerHash = _timers->setTimeout(0, [this, token, type, details] {
        RemotingFault f;
        f.type = type;
        f.details = details;
        onFault(token, f);
    });
}

void RemotingClient::onResult(uint64_t token, RemotingAnswer answer) {
    if (token != _token || !_currROption) return;  // a cancelled or timed-out call's late answer
    // The option is moved out because endCall destroys _currROption. With the state already
    // cleared, the caller's function may issue or cancel calls itself; a new call joins the back
    // of the queue, and the startCallRemoting at the end does nothing if one is already running.
    Pending call = std::move(*_currROption);
    endCall();
    const RemotingClientOption& opt = call.option;
    try {
        // A negative command is a server-side failure: -3 goes to commVoFail, then to faultFunc
        // through ofCode(-3). Zero or above delivers the message to resultFunc.
        if (answer.isEnvelope && answer.command < 0) {
            if (_hooks.commVoFail) _hooks.commVoFail(answer.command);
            if (_hooks.markOnline) _hooks.markOnline();
            if (opt.faultFunc) {
                try {
                    opt.faultFunc(RemotingFaultValue::ofCode(answer.command));
                } catch (...) {
                    // Reached when the first attempt throws, so a fault function can run twice for
                    // one answer. A second throw lands in the outer catch.
                    opt.faultFunc(RemotingFaultValue{});
                }
            }
        } else if (opt.resultFunc) {
            // An answer without an envelope still counts as a result, so resultFunc must be ready
            // for this plain text instead of its usual data.
            if (answer.isEnvelope)
                opt.resultFunc(answer.message);
            else
                opt.resultFunc(RemoteValue(std::string("commVo is null")));
        }
    } catch (const std::exception& e) {
        logError("RemotingClient.onResult " + opt.method + " " + opt.destination + " " + opt.paramsText() +
                 " " + e.what());
    } catch (...) {
        // Exceptions stop here, so a throwing callback cannot keep the next queued call from
        // starting.
        logError("RemotingClient.onResult " + opt.method + " " + opt.destination + " " + opt.paramsText());
    }
    startCallRemoting();
}

void RemotingClient::onFault(uint64_t token, const RemotingFault& fault) {
    if (token != _token || !_currROption) return;
    Pending call = std::move(*_currROption);
    endCall();
    try {
        if (call.option.faultFunc) call.option.faultFunc(RemotingFaultValue::ofReport(fault));
        logError("Remoting onFault " + call.option.toString() + " " + std::to_string(fault.statusCode));
    } catch (const std::exception& e) {
        logError("RemotingClient.onFault " + call.option.toString() + " " + e.what());
    } catch (...) {
        logError("RemotingClient.onFault " + call.option.toString());
    }
    startCallRemoting();
}

void RemotingClient::onOpertionTimerOut(uint64_t token) {
    if (token != _token || !_currROption) return;
    // The timer has fired, so its id is dropped before onFault reaches endCall. _token is left
    // alone, since onFault accepts the timeout only while the token still matches.
    _timeOutTimerHash = 0;
    if (_transportId) _transport->cancel(_transportId);
    _transportId = 0;
    RemotingFault f;
    f.type = "timeOut";
    f.statusCode = 0;
    onFault(token, f);
}

}  // namespace billiard
