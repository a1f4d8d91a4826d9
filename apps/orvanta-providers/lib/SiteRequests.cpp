/*
 * Shared request and answer plumbing for the sites. A handler wrapped by checked sees only
 * requests within the parameter limits, reads its input through param, params and token, and ends
 * in json, html or redirect. All three kinds of answer forbid caching, since they may carry
 * tokens. Nothing here keeps state of its own; prepare sets up a server, and the logger it
 * installs holds its own copies of the site name and the log function.
 */
#include "SiteRequests.h"

#include <httplib.h>

#include "HtmlPage.h"

namespace providers {

void SiteRequests::prepare(httplib::Server& server, const std::string& site,
                           std::function<void(const std::string&)> log) {
    server.set_payload_max_length(kMaxBodyBytes);
    server.set_logger([site, log](const httplib::Request& req, const httplib::Response& res) {
        if (log) log("[" + site + "] " + req.method + " " + req.path + " " + std::to_string(res.status));
    });
    // Runs for error statuses, also those a handler set on purpose, so a body already written is
    // left alone; an empty one gets this page and keeps its status.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (res.body.empty()) html(res, res.status, HtmlPage::message("Not here", "There is no such page."));
    });
}

SiteRequests::Handler SiteRequests::checked(Handler handler) {
    return [handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
        bool bad = req.params.size() > kMaxParams;
        for (const auto& [name, value] : req.params)
            if (name.size() > kMaxValueBytes || value.size() > kMaxValueBytes) bad = true;
        if (bad) {
            html(res, 400,
                 HtmlPage::message("Bad request", "A parameter is too long, or there are too many."));
            return;
        }
        handler(req, res);
    };
}

std::string SiteRequests::param(const httplib::Request& req, const char* name) {
    return req.has_param(name) ? req.get_param_value(name) : std::string();
}

std::vector<std::string> SiteRequests::params(const httplib::Request& req, const char* name) {
    std::vector<std::string> out;
    const size_t n = req.get_param_value_count(name);
    for (size_t i = 0; i < n; ++i) out.push_back(req.get_param_value(name, i));
    return out;
}

std::string SiteRequests::token(const httplib::Request& req) {
    const std::string auth = req.get_header_value("Authorization");
    // Both schemes are seven characters long with their space, hence substr(7). The match is
    // case-sensitive, and any other scheme falls through to the parameter.
    if (auth.rfind("Bearer ", 0) == 0) return auth.substr(7);
    if (auth.rfind("OAuth2 ", 0) == 0) return auth.substr(7);
    return param(req, "access_token");
}

void SiteRequests::json(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    // Invalid UTF-8 in a value becomes the replacement character; the library's default, strict,
    // would throw here instead.
    res.set_content(body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
}

void SiteRequests::html(httplib::Response& res, int status, const std::string& page) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; style-src 'unsafe-inline'; img-src http: https:; form-action 'self'");
    res.set_content(page, "text/html; charset=utf-8");
}

void SiteRequests::redirect(httplib::Response& res, const std::string& base,
                            const platform::WebAddress::Pairs& pairs, bool inFragment) {
    // When pairs are given, base must have no fragment, or the query would land inside it. With
    // code=7, "/back" becomes "/back?code=7", "/back?s=1" becomes "/back?s=1&code=7", and
    // inFragment turns "/back" into "/back#code=7".
    std::string to = base;
    const std::string query = platform::WebAddress::buildQuery(pairs);
    if (!query.empty()) {
        if (inFragment)
            to += "#" + query;
        else
            to += (to.find('?') == std::string::npos ? "?" : "&") + query;
    }
    res.status = 302;
    res.set_header("Location", to);
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_content(HtmlPage::page("Redirecting", "<p>Going back to the application.</p>"),
                    "text/html; charset=utf-8");
}

bool SiteRequests::allowedReturn(const std::string& address) {
    // No fragment: the answer may go there.
    return address.size() <= 2048 && address.find('#') == std::string::npos &&
           platform::WebAddress::isWeb(address) && platform::WebAddress::mayCarrySecret(address);
}

}  // namespace providers
