/*
 * Turns the arguments the app was opened with into a request type, ids and a log-in flag.
 * processOpenParams branches on the platform, checks the host or prefix of the link, and reads its
 * parameters through splitQuery and decode. When request ids are found without an access token it
 * starts a token fetch, whose answer arrives through a callback after the result may already be in
 * use. A missing part of a link is thrown as an exception inside and ends as a log line, so the
 * caller still gets a result.
 */
#include "billiard/model/OpenParamsUtils.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ModelLog.h"
#include "platform/core/AsciiText.h"
#include "platform/core/WebAddress.h"

namespace billiard {

namespace {

// The first pair of that name wins, so a repeated parameter further on has no effect.
std::optional<std::string> param(const std::vector<std::pair<std::string, std::string>>& q,
                                 const std::string& name) {
    for (const auto& [k, v] : q) {
        if (k == name) return v;
    }
    return std::nullopt;
}

// The part after the first sep; throws when there is none.
std::string after(const std::string& s, char sep, const char* what) {
    size_t p = s.find(sep);
    if (p == std::string::npos) throw std::runtime_error(std::string("no ") + what + " part in " + s);
    return s.substr(p + 1);
}

}  // namespace

// Malformed escapes pass through unchanged: "a%20b+c" gives "a b c", while "%zz" and a cut-off
// "%4" at the end stay as they are.
std::string OpenParamsUtils::decode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && std::isxdigit((unsigned char)s[i + 1]) &&
                   std::isxdigit((unsigned char)s[i + 2])) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits before decoding, so an escaped '&' or '=' inside a value does not cut it. "a=1&&b" gives
// (a, "1") and (b, ""): empty parts are dropped and a name without '=' gets an empty value.
std::vector<std::pair<std::string, std::string>> OpenParamsUtils::splitQuery(const std::string& query) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t start = 0;
    // start equals the size after a trailing '&'; substr then gives an empty part and the loop
    // ends.
    while (start <= query.size()) {
        size_t amp = query.find('&', start);
        std::string part = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        if (!part.empty()) {
            size_t eq = part.find('=');
            out.emplace_back(decode(part.substr(0, eq)),
                             eq == std::string::npos ? "" : decode(part.substr(eq + 1)));
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return out;
}

std::string OpenParamsUtils::hostOf(const std::string& url) {
    // a backslash ends the host as well, as browsers read it
    const auto address = platform::WebAddress::parse(std::string_view(url).substr(0, url.find('\\')));
    if (!address || address->host.front() == '[') return "";  // no literal addresses
    // only plain host names: anything else (escapes, spaces, control bytes) is no trusted host
    for (unsigned char c : address->host) {
        if (!std::isalnum(c) && c != '.' && c != '-' && c != '_') return "";
    }
    return address->host;
}

std::string OpenParamsUtils::pathOf(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    size_t slash = url.find_first_of("/?#", scheme + 3);
    if (slash == std::string::npos || url[slash] != '/') return "";
    size_t end = url.find_first_of("?#", slash);
    return url.substr(slash, end == std::string::npos ? std::string::npos : end - slash);
}

// Only the domain is lowered here, so host must come in lower case already. For "a.com" the host
// "x.a.com" matches, "xa.com" fails on the dot test and a bare ".a.com" fails on the length test.
bool OpenParamsUtils::hostMatches(const std::string& host, const std::string& domain) {
    if (host.empty() || domain.empty()) return false;
    std::string d = platform::asciiLower(domain);
    if (host == d) return true;
    return host.size() > d.size() + 1 && host.compare(host.size() - d.size(), d.size(), d) == 0 &&
           host[host.size() - d.size() - 1] == '.';
}

OpenParamsUtils::Settings OpenParamsUtils::defaultSettings(std::string gameSiteDomain,
                                                           std::string socialDomain) {
    return Settings{SC::FACEBOOK_APP_ID(), std::move(gameSiteDomain), std::move(socialDomain),
                    CC::IS_IOS_VER()};
}

ProcessOpenParamsVo OpenParamsUtils::processOpenParams(std::function<void()> callBackFunc,
                                                       const Settings& settings, const Services& services) {
    return processOpenParams(CC::MOBILE_OPEN_PARAMS(), CC::MOBILE_OPEN_REASON(), std::move(callBackFunc),
                             settings, services);
}

ProcessOpenParamsVo OpenParamsUtils::processOpenParams(const std::optional<std::vector<std::string>>& args,
                                                       const std::optional<std::string>& reason,
                                                       std::function<void()> callBackFunc,
                                                       const Settings& settings, const Services& services) {
    ProcessOpenParamsVo result;
    // Without arguments or a reason openAppParamsVo stays null, so callers must test it before
    // use.
    if (!args || args->empty() || !reason) return result;

    auto vo = std::make_shared<OpenAppParamsVo>();
    result.openAppParamsVo = vo;
    vo->reason = *reason;
    vo->url = (*args)[0];
    vo->actionId = args->size() > 1 ? (*args)[1] : std::string();
    const std::string& link = vo->url;

    auto trusted = [&](const std::string& address) {
        std::string host = hostOf(address);
        return hostMatches(host, settings.gameSiteDomain) || hostMatches(host, settings.socialDomain);
    };
    auto onSitePage = [&](const std::string& address, const char* page) {
        return hostMatches(hostOf(address), settings.gameSiteDomain) && pathOf(address) == page;
    };
    // Request ids of a page address, only from a trusted host.
    auto requestIdsOf = [&](const std::string& address) -> std::optional<std::vector<std::string>> {
        // Checked before the query is cut out, so a foreign address gives no ids instead of an
        // exception for a missing '?'.
        if (!trusted(address)) return std::nullopt;
        auto q = splitQuery(after(address, '?', "query"));
        auto ids = param(q, "request_ids");
        if (!ids) return std::nullopt;
        std::vector<std::string> out;
        // Empty ids are dropped: "1,,2" gives "1" and "2", and a value of commas alone counts as
        // no ids.
        for (size_t s = 0;;) {
            size_t c = ids->find(',', s);
            std::string id = ids->substr(s, c == std::string::npos ? std::string::npos : c - s);
            if (!id.empty()) out.push_back(id);
            if (c == std::string::npos) break;
            s = c + 1;
        }
        if (out.empty()) return std::nullopt;
        return out;
    };
    auto browserParams = [&](const std::string& address) {
        auto q = splitQuery(after(address, '?', "query"));
        auto vs = param(q, "vsfriend");
        // One parameter is taken, in this order of precedence; a vsfriend value that is not six
        // bytes long is passed over and trickshot is tried next.
        if (vs && vs->size() == 6) {
            vo->requestIds = std::vector<std::string>{*vs};
        } else if (auto ts = param(q, "trickshot")) {
            vo->trickId = *ts;
        } else if (auto rv = param(q, "review")) {
            vo->reviewId = *rv;
        }
    };
    auto hasToken = [&] { return services.hasAccessToken && services.hasAccessToken(); };
    auto startFetch = [&] {
        // Set before the service check, so the caller learns that a log-in is needed even when no
        // fetch can start; callBackFunc does not run in that case.
        result.needLogin = true;
        if (!services.fetchAccessToken) return;
        // The answer may come after this call has returned, so the lambda holds copies and not the
        // services reference.
        auto setToken = services.setAccessToken;
        services.fetchAccessToken([setToken, callBackFunc](const std::optional<std::string>& token) {
            if (setToken) setToken(token);
            if (callBackFunc) callBackFunc();
        });
    };

    try {
        if (settings.isIos && !link.empty()) {
            if (link.starts_with("fb" + settings.facebookAppId + "://authorize/")) {
                // Set before the parts are read, so the type remains in the result even if a
                // missing part throws further down.
                vo->requestType = REQUEST_TYPE_FACEBOOK;
                auto frag = splitQuery(after(link, '#', "#"));
                bool tookToken = false;
                if (auto token = param(frag, "access_token")) {
                    if (services.loginAwaitsToken && services.loginAwaitsToken()) {
                        if (services.setAccessToken) services.setAccessToken(*token);
                        tookToken = true;
                    } else {
                        ModelLog::info(
                            "processOpenParams: ignored a link's access token, no log-in waits for one");
                    }
                }
                auto target = param(frag, "target_url");
                if (!target) throw std::runtime_error("no target_url in " + link);
                vo->requestIds = requestIdsOf(*target);
                // A token just taken from the link counts too, so no second fetch starts if
                // hasAccessToken does not report it yet.
                if (vo->requestIds && !hasToken() && !tookToken) startFetch();
                if (onSitePage(*target, "/oa.html") && target->find('?') != std::string::npos) {
                    std::string q = after(*target, '?', "query");
                    // The first letter chooses the field and the undecoded rest is its value:
                    // "t12" gives trick id "12", "vabcdef" the request id "abcdef". The "v" form
                    // replaces ids read from request_ids, and as the fetch was decided above, an
                    // id set here starts no log-in.
                    if (q.starts_with("t")) {
                        vo->trickId = q.substr(1);
                    } else if (q.starts_with("v") && q.size() == 7) {
                        vo->requestIds = std::vector<std::string>{q.substr(1)};
                    } else if (q.starts_with("r")) {
                        vo->reviewId = q.substr(1);
                    }
                }
            } else if (link.starts_with("orvanta://brower")) {
                vo->requestType = REQUEST_TYPE_BROWSER;
                browserParams(link);
            }
        } else if (!settings.isIos) {
            // Outside iOS the action id, not the link's prefix, marks a launch from the social
            // application.
            if (vo->actionId == "com.facebook.application." + settings.facebookAppId) {
                vo->requestType = REQUEST_TYPE_FACEBOOK;
                vo->requestIds = requestIdsOf(link);
                if (vo->requestIds && !hasToken()) startFetch();
            } else if (onSitePage(link, "/ad.html")) {
                vo->requestType = REQUEST_TYPE_BROWSER;
                browserParams(link);
            }
        }
    } catch (const std::exception& e) {
        // Fields filled before the throw stay in the result, since vo is shared with it.
        std::string line = std::string("processOpenParams: ") + e.what();
        if (services.logError) {
            services.logError(line);
        } else {
            ModelLog::error(line);
        }
    }
    return result;
}

}  // namespace billiard
