#include "billiard/model/ReviewMySharedProxy.h"

namespace billiard {

namespace {
ReviewMySharedProxy* g_proxy = nullptr;
}

ReviewMySharedProxy::ReviewMySharedProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

ReviewMySharedProxy::~ReviewMySharedProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

ReviewMySharedProxy* ReviewMySharedProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
