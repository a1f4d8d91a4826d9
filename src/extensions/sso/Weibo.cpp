#include "extensions/sso/Weibo.h"

namespace extensions {

namespace {
Weibo* g_instance = nullptr;
}

Weibo::Weibo(Options options) : SsoAne(EXTENSION_ID, "[Weibo] ", std::move(options)) {
    g_instance = this;
}

Weibo::~Weibo() {
    if (g_instance == this) g_instance = nullptr;
}

Weibo* Weibo::getInstance() {
    return g_instance;
}

void Weibo::init(const std::string& appKey, const std::string& redirectUrl, const std::string& scope) {
    _appKey = appKey;
    call("init", nlohmann::json::array({appKey, redirectUrl, scope}));
}

bool Weibo::startAuth() {
    if (!isSupported()) return false;
    call("startAuth");
    return true;
}

}  // namespace extensions
