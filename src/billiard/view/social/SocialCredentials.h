#pragma once

#include <string>

namespace billiard {

// The one place the social mediators reach the stored credentials.
class SocialCredentials {
  public:
    static void setFacebookAccessToken(const std::string& token);
    static std::string facebookAccessToken();
    static void setWeibokAccessToken(const std::string& token, const std::string& uid);
    static std::string weibokAccessToken();
    static void setWeiboCode(const std::string& code);
    static void setQqMobileKey(const std::string& openId, const std::string& openKey, double expireTime);
};

}  // namespace billiard
