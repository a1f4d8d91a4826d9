/*
 * Turns a JSON list of development accounts into a verifier and matches log-in credentials against
 * it. Loading reads the whole file and hands the text to parse, which accepts all accounts or
 * none: the first bad one ends it with a reason. Verifying then walks the accounts in file order
 * and returns the identity of the first match.
 */
#include "server/lobby/DevAccountVerifier.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server/common/ServerCrypto.h"

namespace server {

namespace {

// The error pointer may be null, in which case the reason is dropped.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Accepts 1 to 20 characters, all of them 0 to 9, so a sign, a space or an empty id is refused.
bool digits(const std::string& s) {
    if (s.empty() || s.size() > 20) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Equal and not empty: an empty secret never matches.
bool same(const std::string& given, const std::string& expected) {
    return !expected.empty() && ServerCrypto::equalsConstantTime(given, expected);
}

}  // namespace

std::optional<DevAccountVerifier> DevAccountVerifier::load(const std::filesystem::path& file,
                                                           std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fail(error, "cannot read " + file.string());
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), error);
}

std::optional<DevAccountVerifier> DevAccountVerifier::parse(const std::string& text, std::string* error) {
    // With exceptions turned off, malformed text gives a discarded value, which the next line
    // tests before anything else.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("accounts") || !j["accounts"].is_array()) {
        fail(error, "the development accounts are not a JSON object with an \"accounts\" list");
        return std::nullopt;
    }
    std::vector<Account> out;
    size_t index = 0;
    for (const auto& a : j["accounts"]) {
        // A missing key or a value of another type reads as empty, so a userId written as a number
        // without quotes fails the digits test below. The order of the tests matters: a const JSON
        // value must not be indexed by a key it lacks.
        auto str = [&](const char* key) {
            return a.is_object() && a.contains(key) && a[key].is_string() ? a[key].get<std::string>()
                                                                          : std::string();
        };
        // Positions count from 0, so the first account in the list is reported as "development
        // account 0".
        const std::string where = "development account " + std::to_string(index++);
        Account acc;
        std::string network = str("network");
        if (network == "facebook") {
            acc.network = SocialCredential::Network::Facebook;
            acc.token = str("token");
        } else if (network == "weibo") {
            acc.network = SocialCredential::Network::Weibo;
            acc.token = str("token");
            acc.uid = str("uid");
            acc.code = str("code");
        } else if (network == "qq") {
            acc.network = SocialCredential::Network::QQ;
            acc.uid = str("openId");
            acc.token = str("openKey");
        } else {
            // An entry that is not an object also ends here, because its network reads as empty;
            // the code below can rely on having an object.
            fail(error, where + ": network must be facebook, weibo or qq");
            return std::nullopt;
        }
        acc.identity.userId = str("userId");
        acc.identity.username = str("username");
        acc.identity.imgUrl = str("imgUrl");
        // rfind with position 0 looks only at the start, which makes it a prefix test: "1000001"
        // begins with "100" and fits Facebook.
        if (!digits(acc.identity.userId) ||
            acc.identity.userId.rfind(CredentialVerifier::userIdPrefix(acc.network), 0) != 0) {
            fail(error, where + ": userId must be digits beginning " +
                            std::string(CredentialVerifier::userIdPrefix(acc.network)));
            return std::nullopt;
        }
        // A code is read for Weibo alone, so the other two networks need a token or open key here.
        if (acc.token.empty() && acc.code.empty()) {
            fail(error, where + ": no token, open key or code");
            return std::nullopt;
        }
        // The identity carries the account's own uid and token, so a client that logged in by code
        // receives what it needs for a log-in by token.
        if (acc.network == SocialCredential::Network::Weibo) {
            acc.identity.weiboUid = acc.uid;
            acc.identity.weiboAccessToken = acc.token;
        }
        if (a.contains("roles") && a["roles"].is_array())
            for (const auto& r : a["roles"])
                if (r.is_string()) acc.identity.roles.push_back(r.get<std::string>());
        // The fallback name joins network and id, for example "facebook 1000001".
        if (acc.identity.username.empty()) acc.identity.username = network + " " + acc.identity.userId;
        out.push_back(std::move(acc));
    }
    return DevAccountVerifier(std::move(out));
}

std::optional<VerifiedIdentity> DevAccountVerifier::verify(const SocialCredential& c) {
    for (const auto& a : _accounts) {
        // Secrets are compared only within one network, so the same token under another network
        // does not match.
        if (a.network != c.network) continue;
        bool match = false;
        switch (c.network) {
            case SocialCredential::Network::Facebook:
                match = same(c.token, a.token);
                break;
            case SocialCredential::Network::Weibo:
                // The token decides the way: without one the code alone must match, with one both
                // token and uid must. An account that has no code cannot be reached by an empty
                // code, as same() refuses an empty expected value.
                match = c.token.empty() ? same(c.code, a.code) : same(c.token, a.token) && same(c.uid, a.uid);
                break;
            case SocialCredential::Network::QQ:
                match = same(c.uid, a.uid) && same(c.token, a.token);
                break;
        }
        if (match) return a.identity;
    }
    return std::nullopt;
}

}  // namespace server
