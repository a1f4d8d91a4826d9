/*
 * Keeps every accepted call in a list and plays the server's part when told to. A call waits until
 * it is either answered or cancelled, and both are flags on its record: records are never removed,
 * so an index stays valid for the life of the object. Answers and faults run the stored callback
 * at once, inside the call that delivers them.
 */
#include "billiard/amf/ScriptedRemotingTransport.h"

namespace billiard {

RemotingTransport::CallId ScriptedRemotingTransport::send(const std::string& endpointUrl,
                                                          const std::string& destination,
                                                          const std::string& method,
                                                          const std::vector<RemoteValue>& params,
                                                          std::function<void(RemotingAnswer)> onResult,
                                                          std::function<void(RemotingFault)> onFault) {
    // A refusal leaves no record and drops both callbacks. With refuseNext at 2, the next two
    // sends return 0 and the third is recorded.
    if (refuseNext > 0) {
        --refuseNext;
        return 0;
    }
    Call c;
    c.id = _nextId++;
    c.endpointUrl = endpointUrl;
    c.destination = destination;
    c.method = method;
    c.params = params;
    c.onResult = std::move(onResult);
    c.onFault = std::move(onFault);
    _calls.push_back(std::move(c));
    return _calls.back().id;
}

// Only sets the flag, so the call still counts in count() and methods() but can no longer be
// answered. An unknown id changes nothing.
void ScriptedRemotingTransport::cancel(CallId id) {
    for (auto& c : _calls) {
        if (c.id == id) c.cancelled = true;
    }
}

// Scans in sending order, so with several calls waiting the oldest one is found.
int ScriptedRemotingTransport::pendingIndex() const {
    for (size_t i = 0; i < _calls.size(); ++i) {
        if (!_calls[i].answered && !_calls[i].cancelled) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> ScriptedRemotingTransport::methods() const {
    std::vector<std::string> out;
    for (const auto& c : _calls) out.push_back(c.method);
    return out;
}

bool ScriptedRemotingTransport::deliver(size_t i, RemotingAnswer a) {
    if (i >= _calls.size() || _calls[i].answered || _calls[i].cancelled) return false;
    // Marked before the callback runs, so that code inside it which looks for the pending call
    // does not find this one again.
    _calls[i].answered = true;
    auto fn = _calls[i].onResult;  // the callback may send more calls and grow _calls
    if (fn) fn(std::move(a));
    return true;
}

bool ScriptedRemotingTransport::answer(size_t i, RemoteValue message, int32_t command) {
    return deliver(i, RemotingAnswer{true, command, std::move(message)});
}

// Stands for a server answer without the CommVo envelope; the command stays 0.
bool ScriptedRemotingTransport::answerBare(size_t i, RemoteValue value) {
    return deliver(i, RemotingAnswer{false, 0, std::move(value)});
}

bool ScriptedRemotingTransport::fault(size_t i, int statusCode, std::string details) {
    if (i >= _calls.size() || _calls[i].answered || _calls[i].cancelled) return false;
    _calls[i].answered = true;
    auto fn = _calls[i].onFault;
    if (fn) fn(RemotingFault{"fault", statusCode, std::move(details)});
    return true;
}

bool ScriptedRemotingTransport::answerPending(RemoteValue message, int32_t command) {
    int i = pendingIndex();
    return i >= 0 && answer(static_cast<size_t>(i), std::move(message), command);
}

bool ScriptedRemotingTransport::faultPending(int statusCode) {
    int i = pendingIndex();
    return i >= 0 && fault(static_cast<size_t>(i), statusCode);
}

// Each delivery may send or cancel calls, so the scan starts again from the first record after
// every answer. It ends when a full pass finds no waiting call with a responder; calls without one
// are skipped and go on waiting.
void ScriptedRemotingTransport::flushResponders() {
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < _calls.size(); ++i) {
            if (_calls[i].answered || _calls[i].cancelled) continue;
            auto it = _responders.find(_calls[i].method);
            if (it == _responders.end()) continue;
            RemotingAnswer a = it->second(_calls[i]);
            deliver(i, std::move(a));
            again = true;
            break;
        }
    }
}

}  // namespace billiard
