#pragma once

#include <string>

#include "extensions/sso/SsoAne.h"

namespace extensions {

// The micro-blog's log-in and share extension ("zdv.ane.Weibo").
class Weibo final : public SsoAne {
  public:
    static constexpr const char* EXTENSION_ID = "zdv.ane.Weibo";
    explicit Weibo(Options options);
    ~Weibo() override;
    // The one made last and still alive, or null.
    static Weibo* getInstance();

    void init(const std::string& appKey, const std::string& redirectUrl, const std::string& scope);
    // False when the native side could not be asked: no status will follow.
    bool startAuth();
    const std::string& appKey() const { return _appKey; }

  protected:
    std::string returnPrefix() const override { return "wb" + _appKey; }

  private:
    std::string _appKey;
};

}  // namespace extensions
