#include "billiard/model/AccessTokenProxy.h"

namespace billiard {

namespace {
AccessTokenProxy* g_proxy = nullptr;
}

AccessTokenProxy::AccessTokenProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

AccessTokenProxy::~AccessTokenProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

AccessTokenProxy* AccessTokenProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
