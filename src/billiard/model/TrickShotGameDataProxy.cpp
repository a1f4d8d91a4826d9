/*
 * Registers the most recently made proxy in a file-wide pointer, which is null before the first is
 * made.
 */
#include "billiard/model/TrickShotGameDataProxy.h"

namespace billiard {

namespace {
TrickShotGameDataProxy* g_proxy = nullptr;
}

TrickShotGameDataProxy::TrickShotGameDataProxy() : platform::mvc::Proxy(NAME) {
    g_proxy = this;
}

TrickShotGameDataProxy::~TrickShotGameDataProxy() {
    // Destroying an older proxy leaves a newer one registered.
    if (g_proxy == this) g_proxy = nullptr;
}

TrickShotGameDataProxy* TrickShotGameDataProxy::proxy() {
    return g_proxy;
}

}  // namespace billiard
