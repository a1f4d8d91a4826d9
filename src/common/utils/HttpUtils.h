#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace common {

// One fire-and-forget HTTP request whose answer is read as text. The transfer itself is done
// by a transport that the HTTP layer installs; without one the request cannot start.
class HttpUtils {
  public:
    using Params = std::optional<std::vector<std::pair<std::string, std::string>>>;
    using RespFunc = std::function<void(const std::string& text)>;
    struct Failure {
        std::string url;
        std::string message;
    };
    using ErrorFunc = std::function<void(const Failure&)>;

    struct Request {
        std::string method;  // "POST" or "GET"
        std::string url;     // with the pairs appended as a query for GET
        std::string body;    // form-encoded pairs for POST
        std::string contentType;
    };
    // Starts the transfer and later calls exactly one of onText / onFailure on the main
    // thread. Returns false when it cannot start.
    using Transport = std::function<bool(const Request&, RespFunc onText, ErrorFunc onFailure)>;

    static void callHttp(const std::string& url, const Params& params = std::nullopt,
                         const std::string& method = "POST", RespFunc respFunc = {},
                         ErrorFunc ioErrorFunc = {});

    static Request buildRequest(const std::string& url, const Params& params, const std::string& method);
    static std::string formEncode(const std::vector<std::pair<std::string, std::string>>& pairs);

    static void setTransport(Transport transport);
};

}  // namespace common
