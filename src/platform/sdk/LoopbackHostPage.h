#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/sdk/HostPage.h"

namespace platform {

class FacebookSdk;
class HttpClient;
class MainLoop;

// The host page of the PC edition played on the desktop against the social network's stand-in:
// the page functions that log in, invite, fetch friends and currency, post feeds, pay for a pack
// and show the web offer wall run the
// network's own pages (its /canvas/ log-in and dialogs, through the SDK given) and its graph, and
// answer through the page callbacks under their fixed names, later, from the main loop. The other
// page functions are logged and answered with nothing, as on a page that lacks them. Only what
// the network answered is reported; no log line carries a token.
class LoopbackHostPage final : public HostPage {
  public:
    using LogSink = std::function<void(const std::string& line)>;
    struct Services {
        MainLoop& loop;
        HttpClient& http;
        FacebookSdk& sdk;  // the canvas form of the desktop SDK
        std::string networkBase = "http://localhost:8091";
        std::string appId;
        LogSink log;  // none: standard error
    };

    explicit LoopbackHostPage(Services services);
    ~LoopbackHostPage() override;
    LoopbackHostPage(const LoopbackHostPage&) = delete;
    LoopbackHostPage& operator=(const LoopbackHostPage&) = delete;

    nlohmann::json call(const std::string& function, const nlohmann::json& args = nullptr) override;
    void addCallback(const std::string& name, Callback fn) override;
    bool hasCallback(const std::string& name) const { return _callbacks.count(name) > 0; }

    // An invite dialog's answer ("request=..&to[0]=..&to[1]=..") as the page hands it over:
    // {"request": id, "to": [ids in index order, up to the first gap]}; null without a request.
    static nlohmann::json inviteAnswer(const std::string& query);

  private:
    void answer(const std::string& callback, nlohmann::json args);
    void invite(const std::string& callback, const nlohmann::json& args);
    void checkLoginState();
    void log(const std::string& line) const;

    Services _s;
    std::map<std::string, Callback> _callbacks;
    std::set<uint64_t> _requests;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace platform
