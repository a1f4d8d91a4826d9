#pragma once

#include <string>

#include "extensions/sso/SsoAne.h"

namespace extensions {

// QQ's log-in and share extension ("zdv.ane.QQ"). Its user id is the open id, its token the
// open key.
class QQAne final : public SsoAne {
  public:
    static constexpr const char* EXTENSION_ID = "zdv.ane.QQ";
    explicit QQAne(Options options);
    ~QQAne() override;
    // The one made last and still alive, or null.
    static QQAne* getInstance();

    void init(const std::string& appId);
    // False when the native side could not be asked: no status will follow.
    bool startAuth(const std::string& scope);
    // The expiry as the native side gives it; -1 without one.
    double expireTime() const;
    void setSession(const std::string& openId, const std::string& openKey, double expireTime);
    const std::string& appId() const { return _appId; }

  protected:
    std::string returnPrefix() const override { return "tencent" + _appId; }

  private:
    std::string _appId;
};

}  // namespace extensions
