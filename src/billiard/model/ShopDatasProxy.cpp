#include "billiard/model/ShopDatasProxy.h"

namespace billiard {

namespace {
ShopDatasProxy* g_proxy = nullptr;
}

ShopDatasProxy::ShopDatasProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

ShopDatasProxy::~ShopDatasProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

ShopDatasProxy* ShopDatasProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
