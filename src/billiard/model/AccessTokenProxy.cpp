/*
 * Keeps the social log-in credentials behind one text reader and one text writer, both of which
 * ask memoryOnly whether a key lives in a map in memory or in the shared store. Since reading,
 * writing and clearing make the same choice, a value is looked for in the place where it was put.
 * The QQ expiry is a number, so it takes its own branch on that test, and the Weibo code is a
 * plain member that bypasses both. The store is a raw pointer that is not deleted here.
 */
#include "billiard/model/AccessTokenProxy.h"

#include "billiard/model/ModelLog.h"
#include "billiard/model/SOProxy.h"
#include "common/utils/CategoryLogger.h"
#include "platform/amf/AmfValue.h"

namespace billiard {

namespace {
AccessTokenProxy* g_proxy = nullptr;
}

AccessTokenProxy::AccessTokenProxy(SOProxy* store, bool pcEdition)
    : platform::mvc::Proxy(NAME), _store(store), _pc(pcEdition) {
    g_proxy = this;
}

AccessTokenProxy::~AccessTokenProxy() {
    // A later proxy may have taken the pointer over, and destroying the older one must not
    // unregister it.
    if (g_proxy == this) g_proxy = nullptr;
}

AccessTokenProxy* AccessTokenProxy::proxy() {
    return g_proxy;
}

// A missing store is tested first, so wherever this returns false the caller may use _store
// without a check of its own. For example, the PC edition with a store keeps QQ_OPEN_KEY in memory
// but sends WEIBO_ACCESS_TOKEN to the store.
bool AccessTokenProxy::memoryOnly(const std::string& key) const {
    if (!_store) return true;
    if (!_pc) return false;
    return key == SOProxy::FACEBOOK_ACCESS_TOKEN || key == SOProxy::QQ_OPEN_ID ||
           key == SOProxy::QQ_OPEN_KEY || key == SOProxy::QQ_EXPIRE_TIME;
}

std::string AccessTokenProxy::readText(const std::string& key) const {
    if (memoryOnly(key)) {
        auto it = _memory.find(key);
        return it == _memory.end() ? std::string() : it->second;
    }
    platform::AmfValue v = _store->getConfigFromSO(key);
    // An absent key is the ordinary "none" case and stays silent; a value of the wrong type reads
    // the same but is logged.
    if (v.isNone()) return {};
    if (v.type() != platform::AmfValue::Type::String) {
        // never the value: it may be a credential
        ModelLog::error("AccessTokenProxy - the value under " + key + " is not a text; ignored");
        return {};
    }
    return v.asString();
}

void AccessTokenProxy::writeText(const std::string& key, const std::string& value) {
    // every credential held is masked in every log line from now on
    if (!value.empty() && key != SOProxy::WEIBO_UID && key != SOProxy::QQ_OPEN_ID)
        common::CategoryLogger::shared().addSecret(value);
    if (memoryOnly(key)) {
        if (value.empty())
            _memory.erase(key);
        else
            _memory[key] = value;
        return;
    }
    // An empty text is stored as a none value, which readText takes as absent without logging an
    // error.
    if (!_store->setConfigToSO(key, value.empty() ? platform::AmfValue() : platform::AmfValue(value)))
        ModelLog::error("AccessTokenProxy - storing " + key + " failed");
}

// The code does not pass through writeText, so it has to be registered for masking here.
void AccessTokenProxy::setWeiboCode(const std::string& code) {
    if (!code.empty()) common::CategoryLogger::shared().addSecret(code);
    _weiboCode = code;
}

void AccessTokenProxy::setFacebookAccessToken(const std::string& token) {
    writeText(SOProxy::FACEBOOK_ACCESS_TOKEN, token);
}

std::string AccessTokenProxy::facebookAccessToken() const {
    return readText(SOProxy::FACEBOOK_ACCESS_TOKEN);
}

void AccessTokenProxy::clearFacebookAccessToken() {
    writeText(SOProxy::FACEBOOK_ACCESS_TOKEN, {});
}

void AccessTokenProxy::setWeibokAccessToken(const std::string& token, const std::string& uid) {
    writeText(SOProxy::WEIBO_ACCESS_TOKEN, token);
    writeText(SOProxy::WEIBO_UID, uid);
}

std::string AccessTokenProxy::weibokAccessToken() const {
    return readText(SOProxy::WEIBO_ACCESS_TOKEN);
}

std::string AccessTokenProxy::weibokUid() const {
    return readText(SOProxy::WEIBO_UID);
}

void AccessTokenProxy::clearWeibokAccessToken() {
    writeText(SOProxy::WEIBO_ACCESS_TOKEN, {});
    writeText(SOProxy::WEIBO_UID, {});
}

void AccessTokenProxy::setQqMobileKey(const std::string& openId, const std::string& openKey,
                                      double expireTime) {
    writeText(SOProxy::QQ_OPEN_ID, openId);
    writeText(SOProxy::QQ_OPEN_KEY, openKey);
    // This test has to match the ones in qqExpireTime and clearQQAccessToken, or the expiry would
    // be read or cleared in the wrong place.
    if (memoryOnly(SOProxy::QQ_EXPIRE_TIME)) {
        _qqExpireMemory = expireTime;
    } else if (!_store->setConfigToSO(SOProxy::QQ_EXPIRE_TIME, platform::AmfValue(expireTime))) {
        ModelLog::error("AccessTokenProxy - storing QQ_EXPIRE_TIME failed");
    }
}

std::string AccessTokenProxy::qqOpenId() const {
    return readText(SOProxy::QQ_OPEN_ID);
}

std::string AccessTokenProxy::qqOpenKey() const {
    return readText(SOProxy::QQ_OPEN_KEY);
}

double AccessTokenProxy::qqExpireTime() const {
    if (memoryOnly(SOProxy::QQ_EXPIRE_TIME)) return _qqExpireMemory;
    return _store->getConfigFromSO(SOProxy::QQ_EXPIRE_TIME).toNumber();
}

void AccessTokenProxy::clearQQAccessToken() {
    writeText(SOProxy::QQ_OPEN_ID, {});
    writeText(SOProxy::QQ_OPEN_KEY, {});
    if (memoryOnly(SOProxy::QQ_EXPIRE_TIME))
        _qqExpireMemory = 0;
    else
        _store->setConfigToSO(SOProxy::QQ_EXPIRE_TIME, platform::AmfValue());
}

// QQ counts by its open id alone, and a Weibo code counts even before there is a token.
bool AccessTokenProxy::hasSocialCredential() const {
    return !facebookAccessToken().empty() || !weibokAccessToken().empty() || !_weiboCode.empty() ||
           !qqOpenId().empty();
}

}  // namespace billiard
