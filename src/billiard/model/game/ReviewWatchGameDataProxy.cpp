#include "billiard/model/ReviewWatchGameDataProxy.h"

namespace billiard {

namespace {
ReviewWatchGameDataProxy* g_proxy = nullptr;
}

ReviewWatchGameDataProxy::ReviewWatchGameDataProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

ReviewWatchGameDataProxy::~ReviewWatchGameDataProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

ReviewWatchGameDataProxy* ReviewWatchGameDataProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
