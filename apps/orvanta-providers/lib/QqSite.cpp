/*
 * Answers QQ's log-in, token, profile, share and avatar requests from a ProviderState that the
 * caller owns. install() ties the routes to handlers that hold this object's address, so it must
 * outlive their use by the server. Profile and share requests pass through checked(), which writes
 * the error answer itself; an empty result means the handler just returns. Errors written here
 * travel in the JSON body under HTTP status 200.
 */
#include "QqSite.h"

#include <httplib.h>

#include "AvatarPicture.h"
#include "HtmlPage.h"
#include "SiteRequests.h"

namespace providers {

namespace {

// Clients tell success from failure by ret, which is 0 in the successful answers, and not by the
// HTTP status.
void retError(httplib::Response& res, int ret, const char* msg) {
    SiteRequests::json(res, 200, {{"ret", ret}, {"msg", msg}});
}

}  // namespace

QqSite::QqSite(ProviderState& state, std::string base)
    : _state(state),
      _base(std::move(base)),
      _authorize(state,
                 {Network::QQ,
                  "Log in with QQ",
                  "/oauth2.0/authorize/consent",
                  true,
                  true,
                  {{"error", "access_denied"}, {"error_description", "the user denied the request"}}}) {}

void QqSite::install(httplib::Server& server) {
    using Req = httplib::Request;
    using Res = httplib::Response;
    // Wraps each handler in SiteRequests::checked, which is a different function from this class's
    // own checked().
    auto on = [](auto fn) { return SiteRequests::checked(fn); };
    server.Get("/oauth2.0/authorize", on([this](const Req& q, Res& r) { _authorize.get(q, r); }));
    server.Post("/oauth2.0/authorize/consent", on([this](const Req& q, Res& r) { _authorize.post(q, r); }));
    server.Get("/oauth2.0/me", on([this](const Req& q, Res& r) { me(q, r); }));
    server.Get("/user/get_user_info", on([this](const Req& q, Res& r) { userInfo(q, r); }));
    server.Post("/share/add_share", on([this](const Req& q, Res& r) { share(q, r); }));
    // The parentheses capture the digits that picture() reads as matches[1], so they must stay the
    // first group.
    server.Get(R"(/avatar/qq/(\d{1,32})\.png)", on([this](const Req& q, Res& r) { picture(q, r); }));
}

// Uses inspectToken() instead of validToken() because each token state has its own error code.
std::optional<ProviderState::TokenInfo> QqSite::checked(const httplib::Request& req, httplib::Response& res) {
    auto info = _state.inspectToken(Network::QQ, SiteRequests::token(req));
    switch (info.state) {
        case ProviderState::TokenState::Valid:
            break;
        case ProviderState::TokenState::Expired:
            retError(res, 100014, "access token expired");
            return std::nullopt;
        case ProviderState::TokenState::Revoked:
            retError(res, 100015, "access token revoked");
            return std::nullopt;
        case ProviderState::TokenState::Unknown:
            retError(res, 100016, "access token check failed");
            return std::nullopt;
    }
    // The open id and app id are compared only when the request sends them. A caller that requires
    // one, as userInfo() does with openid, must test for it first.
    if (req.has_param("openid") && SiteRequests::param(req, "openid") != info.user.qqOpenId) {
        retError(res, 100048, "the open id does not belong to this access token");
        return std::nullopt;
    }
    if (req.has_param("oauth_consumer_key") && SiteRequests::param(req, "oauth_consumer_key") != info.appId) {
        retError(res, 100007, "the app id does not belong to this access token");
        return std::nullopt;
    }
    return info;
}

// Reports errors as error and error_description instead of ret and msg, with one code for expired,
// revoked and unknown tokens alike.
void QqSite::me(const httplib::Request& req, httplib::Response& res) {
    auto info = _state.validToken(Network::QQ, SiteRequests::token(req));
    if (!info) {
        SiteRequests::json(res, 200, {{"error", 100016}, {"error_description", "access token check failed"}});
        return;
    }
    SiteRequests::json(res, 200, {{"client_id", info->appId}, {"openid", info->user.qqOpenId}});
}

void QqSite::userInfo(const httplib::Request& req, httplib::Response& res) {
    // Tested before the token, so a request lacking both gets 100004.
    if (!req.has_param("openid")) {
        retError(res, 100004, "openid is missing");
        return;
    }
    auto who = checked(req, res);
    if (!who) return;
    SiteRequests::json(res, 200,
                       {{"ret", 0},
                        {"msg", ""},
                        {"nickname", who->user.name},
                        {"figureurl_qq_1", pictureAddress(who->user)},
                        {"figureurl_qq_2", pictureAddress(who->user)}});
}

void QqSite::share(const httplib::Request& req, httplib::Response& res) {
    auto who = checked(req, res);
    if (!who) return;
    const std::string summary = SiteRequests::param(req, "summary");
    const std::string title = SiteRequests::param(req, "title");
    // Either text may be empty, but not both. The limit covers their sum in bytes, not characters,
    // and a sum of exactly kMaxShareBytes passes.
    if ((summary.empty() && title.empty()) || summary.size() + title.size() > kMaxShareBytes) {
        retError(res, 100003, "the text is empty or too long");
        return;
    }
    auto id =
        _state.addPost(Network::QQ, who->user.key,
                       {{"title", title}, {"summary", summary}, {"url", SiteRequests::param(req, "url")}});
    if (!id) {
        retError(res, 100000, "the share could not be kept");
        return;
    }
    SiteRequests::json(res, 200, {{"ret", 0}, {"msg", "ok"}, {"share_id", *id}});
}

void QqSite::picture(const httplib::Request& req, httplib::Response& res) {
    AvatarPicture::serve(res, _state.userByNetworkId(Network::QQ, req.matches[1]));
}

}  // namespace providers
