#include "billiard/model/RankDatasProxy.h"

namespace billiard {

namespace {
RankDatasProxy* g_proxy = nullptr;
}

RankDatasProxy::RankDatasProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

RankDatasProxy::~RankDatasProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

RankDatasProxy* RankDatasProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
