#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "billiard/model/KeptSections.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The offer walls. Offer walls are not built yet: the proxy keeps the offer-wall section and never
// has an application id, so no offer-wall mediator is registered.
class OfferWallProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "OfferWallProxy";
    OfferWallProxy();
    ~OfferWallProxy() override;
    // The one registered (the last one made and still alive), or null.
    static OfferWallProxy* proxy();
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }
    const std::optional<std::string>& tapjoyId() const { return _tapjoyId; }
    void setHasOfferWall(bool flag) { _hasOfferWall = flag; }
    bool hasOfferWall() const { return _hasOfferWall; }

  private:
    KeptSections _sections;
    std::optional<std::string> _tapjoyId;
    bool _hasOfferWall = false;
};

}  // namespace billiard
