/*
 * Bridges two HTTP interfaces: a HttpUtils request is copied into a client request, and the
 * client's callbacks are turned back into text or error callbacks.
 */
#include "billiard/controller/init/HttpUtilsTransport.h"

#include "common/utils/HttpUtils.h"

namespace billiard {

void HttpUtilsTransport::install(platform::HttpClient& client) {
    // The client is held by reference, so it must outlive the installed transport; call
    // uninstall() before destroying it.
    common::HttpUtils::setTransport([&client](const common::HttpUtils::Request& req,
                                              common::HttpUtils::RespFunc onText,
                                              common::HttpUtils::ErrorFunc onFailure) {
        platform::HttpClient::Request r;
        r.method = req.method;
        r.url = req.url;
        r.body = req.body;
        r.contentType = req.contentType;
        // Both callbacks keep their own copy of the address, since req is only borrowed for this
        // call.
        std::string url = req.url;
        auto id = client.start(
            r,
            [onText, onFailure, url](const platform::HttpClient::Response& res) {
                // Only 200 to 299 counts as success: 204 goes to onText, while 304 goes to
                // onFailure as "HTTP 304".
                if (res.status >= 200 && res.status < 300) {
                    onText(res.body);
                } else {
                    onFailure({url, "HTTP " + std::to_string(res.status)});
                }
            },
            [onFailure, url](const std::string& message) {
                onFailure({url, message});
            });
        // An id of 0 is passed back as false, any other id as true.
        return id != 0;
    });
}

void HttpUtilsTransport::uninstall() {
    common::HttpUtils::setTransport({});
}

}  // namespace billiard
