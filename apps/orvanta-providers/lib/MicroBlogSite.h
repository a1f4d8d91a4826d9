#pragma once

#include <string>

#include "AuthorizeDialog.h"
#include "ProviderState.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace providers {

// The micro-blog's stand-in (localhost:8092): authorise with a code ("/oauth2/authorize"), the
// code exchange ("/oauth2/access_token"), token inspection ("/oauth2/get_token_info"),
// revocation ("/oauth2/revokeoauth2"), "/2/users/show.json" and "/2/statuses/update.json".
class MicroBlogSite {
  public:
    static constexpr size_t kMaxStatusBytes = 2000;

    MicroBlogSite(ProviderState& state, std::string base);
    void install(httplib::Server& server);
    std::string pictureAddress(const TestUser& user) const {
        return _base + "/avatar/weibo/" + user.weiboUid + ".png";
    }

  private:
    void accessToken(const httplib::Request& req, httplib::Response& res);
    void tokenInfo(const httplib::Request& req, httplib::Response& res);
    void revoke(const httplib::Request& req, httplib::Response& res);
    void usersShow(const httplib::Request& req, httplib::Response& res);
    void statusUpdate(const httplib::Request& req, httplib::Response& res);
    void picture(const httplib::Request& req, httplib::Response& res);
    // The valid token's user; otherwise answers the service's error and gives none.
    std::optional<ProviderState::TokenInfo> authorised(const httplib::Request& req, httplib::Response& res);
    nlohmann::json userRecord(const TestUser& u) const;

    ProviderState& _state;
    std::string _base;
    AuthorizeDialog _authorize;
};

}  // namespace providers
