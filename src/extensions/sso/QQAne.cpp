/*
 * Adds app id, authorisation and session calls to the shared log-in wrapper and remembers the
 * latest instance for getInstance.
 */
#include "extensions/sso/QQAne.h"

namespace extensions {

namespace {
QQAne* g_instance = nullptr;
}

QQAne::QQAne(Options options) : SsoAne(EXTENSION_ID, "[QQ] ", std::move(options)) {
    g_instance = this;
}

QQAne::~QQAne() {
    // An older instance that goes away must not clear a newer one.
    if (g_instance == this) g_instance = nullptr;
}

QQAne* QQAne::getInstance() {
    return g_instance;
}

void QQAne::init(const std::string& appId) {
    // Stored even if the call does nothing, since returnPrefix is built from it.
    _appId = appId;
    call("init", nlohmann::json::array({appId}));
}

bool QQAne::startAuth(const std::string& scope) {
    if (!isSupported()) return false;
    call("startAuth", nlohmann::json::array({scope}));
    return true;
}

double QQAne::expireTime() const {
    const nlohmann::json v = call("getExpireTime");
    return v.is_number() ? v.get<double>() : -1;
}

void QQAne::setSession(const std::string& openId, const std::string& openKey, double expireTime) {
    call("setSession", nlohmann::json::array({openId, openKey, expireTime}));
}

}  // namespace extensions
