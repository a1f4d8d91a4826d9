#include "billiard/model/OfferWallProxy.h"

namespace billiard {

namespace {
OfferWallProxy* g_proxy = nullptr;
}

OfferWallProxy::OfferWallProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

OfferWallProxy::~OfferWallProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

OfferWallProxy* OfferWallProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
