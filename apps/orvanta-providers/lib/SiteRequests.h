#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/WebAddress.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace providers {

// What every stand-in site does with a request and an answer.
class SiteRequests {
  public:
    // Longer parameter values, or more of them, are refused before any handler runs.
    static constexpr size_t kMaxValueBytes = 4096;
    static constexpr size_t kMaxParams = 200;
    static constexpr size_t kMaxBodyBytes = 64 * 1024;

    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // Body limit, the access log (paths only: queries carry tokens) and a plain 404.
    static void prepare(httplib::Server& server, const std::string& site,
                        std::function<void(const std::string&)> log);
    // The handler behind the parameter limits (query and form alike).
    static Handler checked(Handler handler);

    static std::string param(const httplib::Request& req, const char* name);
    static std::vector<std::string> params(const httplib::Request& req, const char* name);
    // The access token of a request: an "Authorization: Bearer" header, else "access_token".
    static std::string token(const httplib::Request& req);

    static void json(httplib::Response& res, int status, const nlohmann::json& body);
    static void html(httplib::Response& res, int status, const std::string& page);
    // 302 to base with the pairs added to its query, or as its fragment.
    static void redirect(httplib::Response& res, const std::string& base,
                         const platform::WebAddress::Pairs& pairs, bool inFragment);
    // A return address a token or a code may be sent to: https, or http to this machine.
    static bool allowedReturn(const std::string& address);
};

}  // namespace providers
