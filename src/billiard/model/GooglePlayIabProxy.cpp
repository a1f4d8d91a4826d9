#include "billiard/model/GooglePlayIabProxy.h"

namespace billiard {

namespace {
GooglePlayIabProxy* g_proxy = nullptr;
}

GooglePlayIabProxy::GooglePlayIabProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

GooglePlayIabProxy::~GooglePlayIabProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

GooglePlayIabProxy* GooglePlayIabProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
