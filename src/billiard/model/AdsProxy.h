#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "billiard/model/KeptSections.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The advert settings. Adverts are not built yet: the proxy keeps the advert section of the mobile
// configuration.
class AdsProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "AdsProxy";
    AdsProxy();
    ~AdsProxy() override;
    // The one registered (the last one made and still alive), or null.
    static AdsProxy* proxy();
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }

  private:
    KeptSections _sections;
};

}  // namespace billiard
