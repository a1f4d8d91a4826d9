#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The social network's SDK as the game uses it: log-in with read permissions, the session's
// access token, graph requests, the app-request and feed dialogs, log-out. Callbacks arrive
// later, from the main loop, never inside the call that started them.
class FacebookSdk {
  public:
    using LoginDone = std::function<void(bool success, bool cancelled, const std::string& error)>;
    // The graph's answer object; on failure an object with "error".
    using GraphDone = std::function<void(const nlohmann::json& result)>;
    // The dialog's answer object, or null when it was cancelled or failed.
    using DialogDone = std::function<void(const nlohmann::json& result)>;

    virtual ~FacebookSdk() = default;
    virtual void setLogging(bool on) = 0;
    virtual void init(const std::string& appId, bool flag) = 0;
    // Opens a session; afterwards accessToken() holds its token when success is reported.
    virtual void openSessionWithReadPermissions(const std::vector<std::string>& permissions,
                                                LoginDone done) = 0;
    virtual bool isSessionOpen() const = 0;
    virtual std::optional<std::string> accessToken() const = 0;
    virtual void closeSessionAndClearTokenInformation() = 0;
    // method "GET"; params: texts (other values are sent as JSON text).
    virtual void graphRequest(const std::string& path, const nlohmann::json& params,
                              const std::string& method, GraphDone done) = 0;
    // method "apprequests" or "feed". App requests answer {"params": query text}; feeds answer
    // {"params": "post_id=..."}.
    virtual void dialog(const std::string& method, const nlohmann::json& params, DialogDone done,
                        std::optional<bool> lastOption) = 0;
};

}  // namespace platform
