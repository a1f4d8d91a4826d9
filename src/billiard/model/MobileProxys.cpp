/*
 * Keeps one process-wide, non-owning pointer to the purchase service, which a clear resets only
 * when handed that same object.
 */
#include "billiard/model/MobileProxys.h"

namespace billiard {

namespace {
IIapProxy* g_iapProxy = nullptr;
}

IIapProxy* MobileProxys::iapProxy() {
    return g_iapProxy;
}

void MobileProxys::setIapProxy(IIapProxy* value) {
    g_iapProxy = value;
}

void MobileProxys::clearIapProxy(const IIapProxy* value) {
    if (g_iapProxy == value) g_iapProxy = nullptr;
}

}  // namespace billiard
