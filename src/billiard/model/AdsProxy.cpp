#include "billiard/model/AdsProxy.h"

namespace billiard {

namespace {
AdsProxy* g_proxy = nullptr;
}

AdsProxy::AdsProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

AdsProxy::~AdsProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

AdsProxy* AdsProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
