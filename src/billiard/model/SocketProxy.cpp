#include "billiard/model/SocketProxy.h"

namespace billiard {

namespace {
SocketProxy* g_proxy = nullptr;
}

SocketProxy::SocketProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

SocketProxy::~SocketProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

SocketProxy* SocketProxy::proxy() {
    return g_proxy;
}

const std::optional<std::string>& SocketProxy::lastFullname() {
    static const std::optional<std::string> none;
    return none;
}

}  // namespace billiard
