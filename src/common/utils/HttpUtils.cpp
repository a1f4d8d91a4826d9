/*
 * Turns name and value pairs into a form-encoded GET or POST request and passes it to the
 * installed transport. callHttp builds the request, wraps the caller's two callbacks and starts
 * the transfer; the answer comes back through those wrappers. A request that does not start is
 * only traced, and callHttp itself then calls neither callback.
 */
#include "common/utils/HttpUtils.h"

#include "common/utils/GlobeUtil.h"

namespace common {

namespace {

HttpUtils::Transport& transport() {
    static HttpUtils::Transport t;
    return t;
}

std::string percentEncode(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 positive, so c >> 4 stays within the 16 digits: byte
    // 0xE9 becomes %E9.
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string HttpUtils::formEncode(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string out;
    for (const auto& [name, value] : pairs) {
        if (!out.empty()) out += '&';
        out += percentEncode(name) + "=" + percentEncode(value);
    }
    return out;
}

HttpUtils::Request HttpUtils::buildRequest(const std::string& url, const Params& params,
                                           const std::string& method) {
    Request req;
    // The match is exact: even "get" is sent as POST.
    req.method = method == "GET" ? "GET" : "POST";
    req.url = url;
    const std::string data = params ? formEncode(*params) : std::string();
    if (req.method == "GET") {
        // An address that already has a query is extended: "/a?x=1" with the pair y, 2 becomes
        // "/a?x=1&y=2".
        if (!data.empty()) req.url += (url.find('?') == std::string::npos ? "?" : "&") + data;
    } else {
        req.body = data;
        req.contentType = "application/x-www-form-urlencoded";
    }
    return req;
}

void HttpUtils::callHttp(const std::string& url, const Params& params, const std::string& method,
                         RespFunc respFunc, ErrorFunc ioErrorFunc) {
    const Request req = buildRequest(url, params, method);
    // Both wrappers are callable even when the caller gave no callback; calling an empty
    // std::function would throw.
    RespFunc onText = [respFunc](const std::string& text) {
        if (respFunc) respFunc(text);
    };
    ErrorFunc onFailure = [ioErrorFunc](const Failure& f) {
        if (ioErrorFunc) ioErrorFunc(f);
    };
    bool started = false;
    if (transport()) started = transport()(req, onText, onFailure);
    if (!started) GlobeUtil::debugTrace("HttpUtils.callHttp could not start", req.url, req.body);
}

void HttpUtils::setTransport(Transport t) {
    transport() = std::move(t);
}

}  // namespace common
