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

// QQ's stand-in, beside the micro-blog on localhost:8092: authorise ("/oauth2.0/authorize",
// answering the open id and the open key), the key check ("/oauth2.0/me" and
// "/user/get_user_info") and sharing ("/share/add_share").
class QqSite {
  public:
    static constexpr size_t kMaxShareBytes = 2000;

    QqSite(ProviderState& state, std::string base);
    void install(httplib::Server& server);
    std::string pictureAddress(const TestUser& user) const {
        return _base + "/avatar/qq/" + user.qqOpenId + ".png";
    }

  private:
    void me(const httplib::Request& req, httplib::Response& res);
    void userInfo(const httplib::Request& req, httplib::Response& res);
    void share(const httplib::Request& req, httplib::Response& res);
    void picture(const httplib::Request& req, httplib::Response& res);
    // The open key's user when it is valid and belongs to the request's open id and app;
    // otherwise answers the service's error and gives none.
    std::optional<ProviderState::TokenInfo> checked(const httplib::Request& req, httplib::Response& res);

    ProviderState& _state;
    std::string _base;
    AuthorizeDialog _authorize;
};

}  // namespace providers
