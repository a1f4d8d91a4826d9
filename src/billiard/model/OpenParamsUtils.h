#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "billiard/model/ProcessOpenParamsVo.h"

namespace billiard {

// The launch-link parser: turns the stored invocation (CC's open params and reason) into what the
// link asks for. Hosts are compared by the parsed host of an address, equal to a trusted domain or
// ending in "." and the domain; a substring never counts.
class OpenParamsUtils {
  public:
    static constexpr int REQUEST_TYPE_FACEBOOK = 1;
    static constexpr int REQUEST_TYPE_BROWSER = 2;

    struct Settings {
        std::string facebookAppId;   // SC's social application id
        std::string gameSiteDomain;  // carries the game's web and open-link pages
        std::string socialDomain;
        bool isIos = false;
    };
    struct Services {
        std::function<bool()> hasAccessToken;
        std::function<void(const std::optional<std::string>&)> setAccessToken;
        // Asks the social network for a token; the answer (a token or none) comes later.
        std::function<void(std::function<void(const std::optional<std::string>&)>)> fetchAccessToken;
        // True only while a log-in that this app started waits for a token: a link cannot slip a
        // token in at any other time.
        std::function<bool()> loginAwaitsToken;
        std::function<void(const std::string&)> logError;
    };

    // Settings from SC and CC; the domains must be given.
    static Settings defaultSettings(std::string gameSiteDomain, std::string socialDomain);

    // callBackFunc runs once, later, only when the result has needLogin.
    static ProcessOpenParamsVo processOpenParams(std::function<void()> callBackFunc, const Settings& settings,
                                                 const Services& services);
    // The same on explicit arguments (tests, and the link that arrives while running).
    static ProcessOpenParamsVo processOpenParams(const std::optional<std::vector<std::string>>& args,
                                                 const std::optional<std::string>& reason,
                                                 std::function<void()> callBackFunc, const Settings& settings,
                                                 const Services& services);

    // URL helpers: the lower-case host of an address ("" when it has none), and the decoded
    // name=value pairs of a query text.
    static std::string hostOf(const std::string& url);
    static std::string pathOf(const std::string& url);
    static std::vector<std::pair<std::string, std::string>> splitQuery(const std::string& query);
    static std::string decode(const std::string& s);
    static bool hostMatches(const std::string& host, const std::string& domain);
};

}  // namespace billiard
