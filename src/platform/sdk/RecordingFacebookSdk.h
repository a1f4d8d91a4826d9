#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/sdk/FacebookSdk.h"

namespace platform {

// Test double of the SDK: records every call and keeps the callbacks, which the test answers
// when it likes (oldest first). The session is whatever the test sets.
class RecordingFacebookSdk final : public FacebookSdk {
  public:
    struct Call {
        std::string name;
        nlohmann::json args;
    };

    void setLogging(bool on) override;
    void init(const std::string& appId, bool flag) override;
    void openSessionWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) override;
    bool isSessionOpen() const override { return sessionOpen; }
    std::optional<std::string> accessToken() const override;
    void closeSessionAndClearTokenInformation() override;
    void graphRequest(const std::string& path, const nlohmann::json& params, const std::string& method,
                      GraphDone done) override;
    void dialog(const std::string& method, const nlohmann::json& params, DialogDone done,
                std::optional<bool> lastOption) override;

    // Answers the oldest waiting call of its kind; false when none waits. A successful log-in
    // with a token opens the session with it.
    bool finishLogin(bool success, bool cancelled, const std::string& error = {},
                     std::optional<std::string> token = std::nullopt);
    bool answerGraph(const nlohmann::json& result);
    bool answerDialog(const nlohmann::json& result);

    std::vector<std::string> names() const;
    size_t count(const std::string& name) const;

    std::vector<Call> calls;
    bool sessionOpen = false;
    std::string token;
    size_t waitingLogins() const { return _logins.size(); }
    size_t waitingGraphs() const { return _graphs.size(); }
    size_t waitingDialogs() const { return _dialogs.size(); }

  private:
    std::deque<LoginDone> _logins;
    std::deque<GraphDone> _graphs;
    std::deque<DialogDone> _dialogs;
};

}  // namespace platform
