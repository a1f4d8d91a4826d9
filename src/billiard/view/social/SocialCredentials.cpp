#include "billiard/view/social/SocialCredentials.h"

#include "billiard/view/DebugMediator.h"

namespace billiard {

// The credential store comes with the log-in's proxy; until it is there nothing is kept.
void SocialCredentials::setFacebookAccessToken(const std::string&) {
    DebugMediator::error("SocialCredentials: no credential store in this build; the token is not kept");
}
std::string SocialCredentials::facebookAccessToken() {
    return {};
}
void SocialCredentials::setWeibokAccessToken(const std::string&, const std::string&) {
    DebugMediator::error("SocialCredentials: no credential store in this build; the token is not kept");
}
std::string SocialCredentials::weibokAccessToken() {
    return {};
}
void SocialCredentials::setWeiboCode(const std::string&) {
    DebugMediator::error("SocialCredentials: no credential store in this build; the code is not kept");
}
void SocialCredentials::setQqMobileKey(const std::string&, const std::string&, double) {
    DebugMediator::error("SocialCredentials: no credential store in this build; the key is not kept");
}

}  // namespace billiard
