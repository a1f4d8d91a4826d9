#pragma once

#include <memory>
#include <string>

#include "AuthorizeDialog.h"
#include "ProviderState.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace providers {

// The social network's stand-in (localhost:8091): the log-in dialog, the graph ("/me",
// "/me/friends", "/<id>/picture"), the app-request and feed dialogs, "/logout.php", token
// inspection for the lobby server ("/debug_token") and the host page's dialogs under "/canvas/".
class SocialSite {
  public:
    SocialSite(ProviderState& state, std::string base);
    void install(httplib::Server& server);
    const std::string& base() const { return _base; }
    std::string pictureAddress(const TestUser& user) const {
        return _base + "/" + user.socialId + "/picture";
    }

  private:
    void me(const httplib::Request& req, httplib::Response& res);
    void friends(const httplib::Request& req, httplib::Response& res);
    void picture(const httplib::Request& req, httplib::Response& res);
    void debugToken(const httplib::Request& req, httplib::Response& res);
    void logout(const httplib::Request& req, httplib::Response& res);
    void loginStatus(const httplib::Request& req, httplib::Response& res);
    void requestsPage(const httplib::Request& req, httplib::Response& res, const std::string& action);
    void requestsSend(const httplib::Request& req, httplib::Response& res);
    void feedPage(const httplib::Request& req, httplib::Response& res, const std::string& action);
    void feedPost(const httplib::Request& req, httplib::Response& res);
    // The user of the request's valid token; otherwise answers the graph's error and gives none.
    std::optional<ProviderState::TokenInfo> authorised(const httplib::Request& req, httplib::Response& res);
    // Who a dialog page speaks for: the token's user, else the person at the browser.
    std::optional<TestUser> dialogUser(const httplib::Request& req) const;

    ProviderState& _state;
    std::string _base;
    AuthorizeDialog _oauth, _canvasLogin;
};

}  // namespace providers
