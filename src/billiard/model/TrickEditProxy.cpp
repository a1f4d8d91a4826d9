#include "billiard/model/TrickEditProxy.h"

namespace billiard {

namespace {
TrickEditProxy* g_proxy = nullptr;
}

TrickEditProxy::TrickEditProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

TrickEditProxy::~TrickEditProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

TrickEditProxy* TrickEditProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
