#pragma once

#include <map>
#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

class SOProxy;

// The stored social credentials, whose presence chooses the next log-in. On the mobile editions the
// lasting ones live in the common store (the token and key values sealed at rest); on the PC
// edition the Facebook token and the QQ keys live in memory for the run only. The Weibo code is
// always memory only. An empty text reads as "none"; setting an empty text clears the key. Every
// credential set here is masked in the log from then on.
class AccessTokenProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "AccessTokenProxy";
    // Without a store every credential is kept in memory.
    explicit AccessTokenProxy(SOProxy* store = nullptr, bool pcEdition = false);
    ~AccessTokenProxy() override;
    // The one registered (the last one made and still alive), or null.
    static AccessTokenProxy* proxy();

    void setFacebookAccessToken(const std::string& token);
    std::string facebookAccessToken() const;
    void clearFacebookAccessToken();

    void setWeibokAccessToken(const std::string& token, const std::string& uid);
    std::string weibokAccessToken() const;
    std::string weibokUid() const;
    void clearWeibokAccessToken();  // token and user id

    void setWeiboCode(const std::string& code);
    const std::string& weiboCode() const { return _weiboCode; }
    void clearWeiboCode() { _weiboCode.clear(); }

    void setQqMobileKey(const std::string& openId, const std::string& openKey, double expireTime);
    std::string qqOpenId() const;
    std::string qqOpenKey() const;
    double qqExpireTime() const;  // stored and cleared, read by nothing but tests
    void clearQQAccessToken();    // open id, open key and expiry

    // Any credential that chooses a social log-in.
    bool hasSocialCredential() const;

  private:
    // Keys the PC edition keeps out of the store.
    bool memoryOnly(const std::string& key) const;
    std::string readText(const std::string& key) const;
    void writeText(const std::string& key, const std::string& value);

    SOProxy* _store;
    bool _pc;
    std::map<std::string, std::string> _memory;
    double _qqExpireMemory = 0;
    std::string _weiboCode;
};

}  // namespace billiard
