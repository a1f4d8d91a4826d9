#include "billiard/model/TrickListProxy.h"

namespace billiard {

namespace {
TrickListProxy* g_proxy = nullptr;
}

TrickListProxy::TrickListProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

TrickListProxy::~TrickListProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

TrickListProxy* TrickListProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
