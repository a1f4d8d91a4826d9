/*
 * Answers the micro-blog's OAuth and API requests from the shared ProviderState. The authorize
 * dialog handles the log-in, accessToken() trades a code for a token, and later requests are
 * checked against that token. tokenInfo(), usersShow() and statusUpdate() start with authorised(),
 * which has already written the error when it gives nothing, so they just return. Failures of the
 * API share one JSON shape, written by serviceError(). The handlers registered by install()
 * capture this, so the site must outlive the server that calls them.
 */
#include "MicroBlogSite.h"

#include <httplib.h>

#include "AvatarPicture.h"
#include "HtmlPage.h"
#include "SiteRequests.h"

namespace providers {

namespace {

// The HTTP status and the service's own error number are separate: an expired token gives status
// 401 with error_code 21327 in the body. The request's path is echoed back, without its query.
void serviceError(httplib::Response& res, int status, const httplib::Request& req, const char* error,
                  int code) {
    SiteRequests::json(res, status, {{"error", error}, {"error_code", code}, {"request", req.path}});
}

}  // namespace

// The consent path given to the dialog must equal the POST route in install(); changing one alone
// would leave the dialog naming a path that has no handler.
MicroBlogSite::MicroBlogSite(ProviderState& state, std::string base)
    : _state(state),
      _base(std::move(base)),
      _authorize(
          state,
          {Network::Weibo,
           "Log in to the micro-blog",
           "/oauth2/authorize/consent",
           false,
           false,
           {{"error", "access_denied"}, {"error_code", "21330"}, {"error_description", "access denied"}}}) {}

void MicroBlogSite::install(httplib::Server& server) {
    using Req = httplib::Request;
    using Res = httplib::Response;
    auto on = [](auto fn) { return SiteRequests::checked(fn); };
    server.Get("/oauth2/authorize", on([this](const Req& q, Res& r) { _authorize.get(q, r); }));
    server.Post("/oauth2/authorize/consent", on([this](const Req& q, Res& r) { _authorize.post(q, r); }));
    server.Post("/oauth2/access_token", on([this](const Req& q, Res& r) { accessToken(q, r); }));
    server.Post("/oauth2/get_token_info", on([this](const Req& q, Res& r) { tokenInfo(q, r); }));
    server.Post("/oauth2/revokeoauth2", on([this](const Req& q, Res& r) { revoke(q, r); }));
    server.Get("/2/users/show.json", on([this](const Req& q, Res& r) { usersShow(q, r); }));
    server.Post("/2/statuses/update.json", on([this](const Req& q, Res& r) { statusUpdate(q, r); }));
    // The pattern takes 1 to 32 digits and captures them for picture(). pictureAddress() builds
    // the same path, so the two must change together.
    server.Get(R"(/avatar/weibo/(\d{1,32})\.png)", on([this](const Req& q, Res& r) { picture(q, r); }));
}

std::optional<ProviderState::TokenInfo> MicroBlogSite::authorised(const httplib::Request& req,
                                                                  httplib::Response& res) {
    auto info = _state.inspectToken(Network::Weibo, SiteRequests::token(req));
    // The refusals are all 401 and differ in name and number, so a client can tell a token that
    // ran out from one that was revoked. They leave the switch by break and end at the empty
    // result below; a new state needs a case here, or the caller would return with no answer
    // written.
    switch (info.state) {
        case ProviderState::TokenState::Valid:
            return info;
        case ProviderState::TokenState::Expired:
            serviceError(res, 401, req, "expired_token", 21327);
            break;
        case ProviderState::TokenState::Revoked:
            serviceError(res, 401, req, "token_revoked", 21326);
            break;
        case ProviderState::TokenState::Unknown:
            serviceError(res, 401, req, "invalid_access_token", 21332);
            break;
    }
    return std::nullopt;
}

nlohmann::json MicroBlogSite::userRecord(const TestUser& u) const {
    // std::stoll throws when the text does not start with a number or exceeds the range of long
    // long, so a test user's weiboUid must be a decimal number up to 9223372036854775807. idstr
    // carries the same id as text, for clients that read JSON numbers as doubles, which are exact
    // only up to 2^53.
    return {{"id", std::stoll(u.weiboUid)},
            {"idstr", u.weiboUid},
            {"screen_name", u.name},
            {"name", u.name},
            {"profile_image_url", pictureAddress(u)},
            {"avatar_large", pictureAddress(u)}};
}

void MicroBlogSite::accessToken(const httplib::Request& req, httplib::Response& res) {
    if (SiteRequests::param(req, "grant_type") != "authorization_code") {
        serviceError(res, 400, req, "unsupported_grant_type", 21323);
        return;
    }
    const std::string appId = SiteRequests::param(req, "client_id");
    // The code is redeemed together with the client id and redirect address of this request. An
    // empty result stands for whatever refusal the state made, and the client gets the same
    // invalid_grant for it.
    auto user = _state.redeemCode(Network::Weibo, SiteRequests::param(req, "code"), appId,
                                  SiteRequests::param(req, "redirect_uri"));
    if (!user) {
        serviceError(res, 400, req, "invalid_grant", 21325);
        return;
    }
    // Reached only with a redeemed code, so a failure here is the service's own and answers 500
    // rather than 400.
    auto grant = _state.issueToken(Network::Weibo, user->key, appId);
    if (!grant) {
        serviceError(res, 500, req, "server_error", 10001);
        return;
    }
    // remind_in repeats expires_in as text: a lifetime of 3600 seconds goes out as 3600 and
    // "3600".
    SiteRequests::json(res, 200,
                       {{"access_token", grant->token},
                        {"expires_in", grant->expiresInSec},
                        {"remind_in", std::to_string(grant->expiresInSec)},
                        {"uid", user->weiboUid}});
}

void MicroBlogSite::tokenInfo(const httplib::Request& req, httplib::Response& res) {
    auto who = authorised(req, res);
    if (!who) return;
    // The state keeps milliseconds and the answer gives whole seconds, cut off by the integer
    // division: 90500 ms left are reported as 90. create_at is a point in time, expire_in the time
    // remaining from now.
    SiteRequests::json(res, 200,
                       {{"uid", std::stoll(who->user.weiboUid)},
                        {"appkey", who->appId},
                        {"scope", "all"},
                        {"create_at", who->issuedMs / 1000},
                        {"expire_in", (who->expiresMs - _state.nowMs()) / 1000}});
}

void MicroBlogSite::revoke(const httplib::Request& req, httplib::Response& res) {
    // This handler skips authorised() and relies on revokeToken() alone, so a refusal is reported
    // as 21332 without telling expired from revoked.
    if (!_state.revokeToken(Network::Weibo, SiteRequests::token(req))) {
        serviceError(res, 401, req, "invalid_access_token", 21332);
        return;
    }
    SiteRequests::json(res, 200, {{"result", "true"}});
}

void MicroBlogSite::usersShow(const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    // The token only has to be valid; the record returned is that of the uid parameter, who need
    // not be the token's user.
    auto user = _state.userByNetworkId(Network::Weibo, SiteRequests::param(req, "uid"));
    if (!user) {
        serviceError(res, 400, req, "User does not exists!", 20003);
        return;
    }
    SiteRequests::json(res, 200, userRecord(*user));
}

void MicroBlogSite::statusUpdate(const httplib::Request& req, httplib::Response& res) {
    auto who = authorised(req, res);
    if (!who) return;
    const std::string status = SiteRequests::param(req, "status");
    // size() counts bytes, not characters. A Chinese character usually takes three bytes in UTF-8,
    // so 2000 bytes hold about 666 of them.
    if (status.empty() || status.size() > kMaxStatusBytes) {
        serviceError(res, 400, req, "Text too long or empty", 20012);
        return;
    }
    // The post belongs to the token's user, not to one named in the request. The id comes back as
    // text and must be numeric, since the answer also gives it as a number through std::stoll.
    auto id = _state.addPost(Network::Weibo, who->user.key, {{"text", status}});
    if (!id) {
        serviceError(res, 500, req, "server_error", 10001);
        return;
    }
    SiteRequests::json(res, 200,
                       {{"id", std::stoll(*id)},
                        {"idstr", *id},
                        {"text", status},
                        {"created_at", std::to_string(_state.nowMs() / 1000)},
                        {"user", userRecord(who->user)}});
}

void MicroBlogSite::picture(const httplib::Request& req, httplib::Response& res) {
    // matches[1] is the digits captured by the route in install(). The look-up's result goes on
    // unchecked, so the case of no such user is left to AvatarPicture::serve().
    AvatarPicture::serve(res, _state.userByNetworkId(Network::Weibo, req.matches[1]));
}

}  // namespace providers
