/*
 * Turns a social credential into a VerifiedIdentity by asking the provider over HTTP. verify picks
 * the network's method, which first checks the form of what the client sent, then has the provider
 * name the token's owner, and last fetches the profile. The user id is built from an id the
 * provider confirmed, while the name and picture are only decoration. Every request goes through
 * fetch, and a refusal at any step ends with no value.
 */
#include "server/lobby/ProviderCredentialVerifier.h"

#include <httplib.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/sdk/SocialUserId.h"
#include "server/lobby/ProviderLink.h"

namespace server {

namespace {

// Secrets are handed over as they came: only the characters a token, code or key is made of.
bool isSecretText(const std::string& s) {
    // The size limit counts bytes, 512 at most, and an empty string is refused, so a missing token
    // fails here before any request is made.
    if (s.empty() || s.size() > ProviderCredentialVerifier::kMaxSecretBytes) return false;
    for (unsigned char c : s)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.' && c != '~') return false;
    return true;
}

// Looks only at the length and a lower-case http or https prefix. Callers use it for pictures,
// where a refusal leaves the picture out and does not stop the sign-in.
bool isWebAddress(const std::string& s) {
    return s.size() <= 2048 && (s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0);
}

}  // namespace

ProviderCredentialVerifier::ProviderCredentialVerifier(Settings settings) : _s(std::move(settings)) {}

void ProviderCredentialVerifier::log(const std::string& line) const {
    if (_s.log) {
        _s.log("[verifier] " + line);
    } else {
        std::fprintf(stderr, "[verifier] %s\n", line.c_str());
    }
}

// The id stays text and is not converted to a number, so 32 digits cannot overflow and leading
// zeros are kept.
bool ProviderCredentialVerifier::isNumericId(const std::string& id) {
    return !id.empty() && id.size() <= kMaxIdBytes && id.find_first_not_of("0123456789") == std::string::npos;
}

// Walks the name one UTF-8 character at a time, so the limit counts characters and never cuts one
// in half. Dropped control characters do not use up the limit. A broken or cut-off sequence ends
// the walk, and what came before it is kept.
std::string ProviderCredentialVerifier::cleanName(const std::string& name) {
    std::string out;
    size_t chars = 0;
    for (size_t i = 0; i < name.size() && chars < kMaxNameChars;) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >> 4 is
        // 14, so 3; 0xF0 >> 3 is 30, so 4. A continuation byte such as 0x80 matches none and gives
        // 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > name.size()) break;  // not UTF-8: stop there
        if (!(len == 1 && (c < 0x20 || c == 0x7F))) {
            out.append(name, i, len);
            ++chars;
        }
        i += len;
    }
    return out;
}

namespace {

// One JSON answer of a stand-in; null on any failure (logged without the query).
nlohmann::json fetch(const std::string& base, int timeoutSec, const std::string& path,
                     const httplib::Params& params, bool post,
                     const std::function<void(const std::string&)>& log) {
    httplib::Client client(ProviderLink::reachable(base));
    client.set_connection_timeout(timeoutSec, 0);
    client.set_read_timeout(timeoutSec, 0);
    client.set_write_timeout(timeoutSec, 0);
    client.set_follow_location(false);
    // A POST carries the parameters as a form body, a GET in the query string. The log lines name
    // only path, which has neither.
    httplib::Result r =
        post ? client.Post(path, params) : client.Get(httplib::append_query_params(path, params));
    if (!r) {
        log(path + ": no answer (" + httplib::to_string(r.error()) + ")");
        return nullptr;
    }
    // The HTTP status does not decide the result: an error answer with a JSON object is returned
    // like any other, so callers must judge by its fields.
    auto j = nlohmann::json::parse(r->body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        log(path + ": answer HTTP " + std::to_string(r->status) + " is not a JSON object");
        return nullptr;
    }
    return j;
}

}  // namespace

// A network value outside the three cases falls through the switch and yields no identity.
std::optional<VerifiedIdentity> ProviderCredentialVerifier::verify(const SocialCredential& c) {
    switch (c.network) {
        case SocialCredential::Network::Facebook:
            return facebook(c);
        case SocialCredential::Network::Weibo:
            return weibo(c);
        case SocialCredential::Network::QQ:
            return qq(c);
    }
    return std::nullopt;
}

// Two requests: the first asks whom the token belongs to, the second reads that user's profile
// with the same token. The client's own uid plays no part.
std::optional<VerifiedIdentity> ProviderCredentialVerifier::facebook(const SocialCredential& c) {
    // Puts the network's name before this method's lines and before those of fetch, as in
    // "[verifier] facebook /me: no answer".
    auto sink = [this](const std::string& l) { log("facebook " + l); };
    if (!isSecretText(c.token)) {
        sink("credential refused: no token of the expected form");
        return std::nullopt;
    }
    auto inspected =
        fetch(_s.socialBase, _s.timeoutSec, "/debug_token", {{"input_token", c.token}}, false, sink);
    // fetch returns null on failure, and value() throws on anything but an object, so the type is
    // tested first. A failed fetch was already logged there, which is why the refusal below is
    // logged only when there is data.
    const auto data = inspected.is_object() ? inspected.value("data", nlohmann::json()) : nlohmann::json();
    if (!data.is_object() || data.value("is_valid", false) != true) {
        if (data.is_object()) sink("credential refused: the network says it is not valid");
        return std::nullopt;
    }
    const std::string id = ProviderLink::text(data, "user_id");
    if (!isNumericId(id)) {
        sink("credential refused: the network named no usable user id");
        return std::nullopt;
    }
    if (!_s.socialAppId.empty() && ProviderLink::text(data, "app_id") != _s.socialAppId) {
        sink("credential refused: the token belongs to another app");
        return std::nullopt;
    }
    auto me = fetch(_s.socialBase, _s.timeoutSec, "/me",
                    {{"fields", "id,name,picture"}, {"access_token", c.token}}, false, sink);
    // The profile must carry the id that the inspection named; otherwise the name and picture
    // could be another user's.
    if (!me.is_object() || ProviderLink::text(me, "id") != id) {
        sink("credential refused: the profile did not match the token");
        return std::nullopt;
    }
    VerifiedIdentity v;
    v.userId = CredentialVerifier::userIdPrefix(c.network) + platform::SocialUserId::encodeDigits(id);
    v.username = cleanName(ProviderLink::text(me, "name"));
    // Each level is tested before it is read, since a profile may come without a picture; imgUrl
    // then keeps its default and the sign-in goes on.
    if (me.contains("picture") && me["picture"].is_object() && me["picture"].contains("data")) {
        const std::string url = ProviderLink::text(me["picture"]["data"], "url");
        if (isWebAddress(url)) v.imgUrl = url;
    }
    return v;
}

// Reaches a token and uid by one of two routes, a code exchange or a token check, and both then
// read the same user record.
std::optional<VerifiedIdentity> ProviderCredentialVerifier::weibo(const SocialCredential& c) {
    auto sink = [this](const std::string& l) { log("weibo " + l); };
    std::string token = c.token, uid = c.uid;
    VerifiedIdentity v;
    // A code counts only when no token came with it. With neither, the other branch refuses the
    // empty token.
    if (token.empty() && !c.code.empty()) {
        if (!isSecretText(c.code)) {
            sink("credential refused: no code of the expected form");
            return std::nullopt;
        }
        auto granted = fetch(_s.weiboBase, _s.timeoutSec, "/oauth2/access_token",
                             {{"client_id", _s.weiboAppKey},
                              {"grant_type", "authorization_code"},
                              {"code", c.code},
                              {"redirect_uri", _s.weiboRedirectUri}},
                             true, sink);
        token = ProviderLink::text(granted, "access_token");
        uid = ProviderLink::text(granted, "uid");
        if (!isSecretText(token) || !isNumericId(uid)) {
            sink("credential refused: the code was not exchanged");
            return std::nullopt;
        }
        // Only this route hands the token and uid back, because the client sent a code and had no
        // token of its own.
        v.weiboAccessToken = token;
        v.weiboUid = uid;
    } else {
        if (!isSecretText(token)) {
            sink("credential refused: no token of the expected form");
            return std::nullopt;
        }
        auto info = fetch(_s.weiboBase, _s.timeoutSec, "/oauth2/get_token_info", {{"access_token", token}},
                          true, sink);
        const std::string owner = ProviderLink::text(info, "uid");
        // The owner named by the provider decides. A client uid of 123 with owner 456 is refused,
        // while an empty uid goes on as 456.
        if (!isNumericId(owner) || (!uid.empty() && uid != owner)) {
            sink("credential refused: the token is not valid for this user");
            return std::nullopt;
        }
        // The code route needs no such test, as its exchange already names weiboAppKey as the
        // client id.
        if (!_s.weiboAppKey.empty() && ProviderLink::text(info, "appkey") != _s.weiboAppKey) {
            sink("credential refused: the token belongs to another app");
            return std::nullopt;
        }
        uid = owner;
    }
    auto shown = fetch(_s.weiboBase, _s.timeoutSec, "/2/users/show.json",
                       {{"access_token", token}, {"uid", uid}}, false, sink);
    if (ProviderLink::text(shown, "idstr") != uid) {
        sink("credential refused: no user record for the token");
        return std::nullopt;
    }
    v.userId = CredentialVerifier::userIdPrefix(c.network) + platform::SocialUserId::encodeDigits(uid);
    v.username = cleanName(ProviderLink::text(shown, "screen_name"));
    const std::string picture = ProviderLink::text(shown, "profile_image_url");
    if (isWebAddress(picture)) v.imgUrl = picture;
    return v;
}

// The client must send both the key and the open id, and the provider has to confirm that they
// belong together before the profile is asked for. The requests go to weiboBase, which serves both
// networks.
std::optional<VerifiedIdentity> ProviderCredentialVerifier::qq(const SocialCredential& c) {
    auto sink = [this](const std::string& l) { log("qq " + l); };
    if (!isSecretText(c.token) || !isNumericId(c.uid)) {
        sink("credential refused: no open id and key of the expected form");
        return std::nullopt;
    }
    auto me = fetch(_s.weiboBase, _s.timeoutSec, "/oauth2.0/me", {{"access_token", c.token}}, false, sink);
    if (ProviderLink::text(me, "openid") != c.uid) {
        sink("credential refused: the key does not belong to the open id");
        return std::nullopt;
    }
    if (!_s.qqAppId.empty() && ProviderLink::text(me, "client_id") != _s.qqAppId) {
        sink("credential refused: the key belongs to another app");
        return std::nullopt;
    }
    httplib::Params params = {{"access_token", c.token}, {"openid", c.uid}};
    // The app id is sent only when one is configured, matching the check above, which is skipped
    // without one.
    if (!_s.qqAppId.empty()) params.emplace("oauth_consumer_key", _s.qqAppId);
    auto info = fetch(_s.weiboBase, _s.timeoutSec, "/user/get_user_info", params, false, sink);
    // Success is the number 0 in "ret". A missing field is refused, and so is the text "0",
    // because JSON values of different kinds do not compare equal here.
    if (!info.is_object() || !info.contains("ret") || info["ret"] != 0) {
        sink("credential refused: no user information for the key");
        return std::nullopt;
    }
    VerifiedIdentity v;
    v.userId = CredentialVerifier::userIdPrefix(c.network) + platform::SocialUserId::encodeDigits(c.uid);
    v.username = cleanName(ProviderLink::text(info, "nickname"));
    const std::string picture = ProviderLink::text(info, "figureurl_qq_2");
    if (isWebAddress(picture)) v.imgUrl = picture;
    return v;
}

}  // namespace server
