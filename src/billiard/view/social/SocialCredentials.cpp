/*
 * Forwards the social log-ins' tokens and codes to AccessTokenProxy, which is looked up on each
 * call, so nothing is cached here. Without a registered proxy a setter drops its value and logs an
 * error, while a getter quietly returns an empty string.
 */
#include "billiard/view/social/SocialCredentials.h"

#include "billiard/model/AccessTokenProxy.h"
#include "billiard/utils/DebugMediator.h"

namespace billiard {

namespace {
// For the setters only: losing a credential is worth an error line. Callers must test the result
// for null.
AccessTokenProxy* store() {
    auto* p = AccessTokenProxy::proxy();
    if (!p) DebugMediator::error("SocialCredentials: no credential store is registered; nothing is kept");
    return p;
}
}  // namespace

void SocialCredentials::setFacebookAccessToken(const std::string& token) {
    if (auto* p = store()) p->setFacebookAccessToken(token);
}
// Asks the proxy directly, since having no token yet is an ordinary answer for a reader.
std::string SocialCredentials::facebookAccessToken() {
    auto* p = AccessTokenProxy::proxy();
    return p ? p->facebookAccessToken() : std::string();
}
void SocialCredentials::setWeibokAccessToken(const std::string& token, const std::string& uid) {
    if (auto* p = store()) p->setWeibokAccessToken(token, uid);
}
std::string SocialCredentials::weibokAccessToken() {
    auto* p = AccessTokenProxy::proxy();
    return p ? p->weibokAccessToken() : std::string();
}
void SocialCredentials::setWeiboCode(const std::string& code) {
    if (auto* p = store()) p->setWeiboCode(code);
}
void SocialCredentials::setQqMobileKey(const std::string& openId, const std::string& openKey,
                                       double expireTime) {
    if (auto* p = store()) p->setQqMobileKey(openId, openKey, expireTime);
}

}  // namespace billiard
