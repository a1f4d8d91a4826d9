#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "billiard/amf/RemotingTransport.h"

namespace billiard {

// Test double of the lobby server's transport: records every call and answers only when a test
// says so (or through a responder set for a method). Answers are delivered synchronously from the
// test's call, which stands for the network phase of a frame.
class ScriptedRemotingTransport final : public RemotingTransport {
  public:
    struct Call {
        CallId id = 0;
        std::string endpointUrl;
        std::string destination;
        std::string method;
        std::vector<RemoteValue> params;
        bool answered = false;
        bool cancelled = false;
        std::function<void(RemotingAnswer)> onResult;
        std::function<void(RemotingFault)> onFault;
    };

    CallId send(const std::string& endpointUrl, const std::string& destination, const std::string& method,
                const std::vector<RemoteValue>& params, std::function<void(RemotingAnswer)> onResult,
                std::function<void(RemotingFault)> onFault) override;
    void cancel(CallId id) override;

    size_t count() const { return _calls.size(); }
    const Call& call(size_t i) const { return _calls.at(i); }
    const Call& last() const { return _calls.back(); }
    // Index of the one call still waiting for an answer; -1 when none is.
    int pendingIndex() const;
    std::vector<std::string> methods() const;

    // Each returns false when the call was already answered or cancelled.
    bool answer(size_t i, RemoteValue message, int32_t command = 0);
    bool answerBare(size_t i, RemoteValue value);
    bool fault(size_t i, int statusCode = 500, std::string details = "");
    // Answers the call waiting now.
    bool answerPending(RemoteValue message, int32_t command = 0);
    bool faultPending(int statusCode = 500);

    // When set, a call to this method is answered as soon as the test runs flushResponders().
    using Responder = std::function<RemotingAnswer(const Call&)>;
    void respond(const std::string& method, Responder r) { _responders[method] = std::move(r); }
    void flushResponders();

    // Refuse the next sends at once (the transport cannot start them).
    int refuseNext = 0;

  private:
    bool deliver(size_t i, RemotingAnswer a);
    std::vector<Call> _calls;
    std::map<std::string, Responder> _responders;
    CallId _nextId = 1;
};

}  // namespace billiard
