#include "billiard/model/ReviewSaveProxy.h"

namespace billiard {

namespace {
ReviewSaveProxy* g_proxy = nullptr;
}

ReviewSaveProxy::ReviewSaveProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

ReviewSaveProxy::~ReviewSaveProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

ReviewSaveProxy* ReviewSaveProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
