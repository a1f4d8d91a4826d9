#include "billiard/model/AnalyticsPorxy.h"

namespace billiard {

namespace {
AnalyticsPorxy* g_proxy = nullptr;
}

AnalyticsPorxy::AnalyticsPorxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

AnalyticsPorxy::~AnalyticsPorxy() {
    if (g_proxy == this) g_proxy = nullptr;
}

AnalyticsPorxy* AnalyticsPorxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
