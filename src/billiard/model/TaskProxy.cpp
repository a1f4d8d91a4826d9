#include "billiard/model/TaskProxy.h"

namespace billiard {

namespace {
TaskProxy* g_proxy = nullptr;
}

TaskProxy::TaskProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

TaskProxy::~TaskProxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

TaskProxy* TaskProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
