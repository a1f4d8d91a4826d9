#pragma once

#include "platform/net/HttpClient.h"

namespace billiard {

// Gives HttpUtils.callHttp its transfers: each request goes out on the client (polled by the main
// loop) and its answer or failure comes back on the main thread.
class HttpUtilsTransport {
  public:
    static void install(platform::HttpClient& client);
    static void uninstall();
};

}  // namespace billiard
