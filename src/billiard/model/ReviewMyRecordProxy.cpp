#include "billiard/model/ReviewMyRecordProxy.h"

namespace billiard {

namespace {
ReviewMyRecordProxy* g_proxy = nullptr;
}

ReviewMyRecordProxy::ReviewMyRecordProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

ReviewMyRecordProxy::~ReviewMyRecordProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

ReviewMyRecordProxy* ReviewMyRecordProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
