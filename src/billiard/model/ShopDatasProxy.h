#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "billiard/model/KeptSections.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The shop data and diamond packs. The shop is not built yet: the proxy keeps the product lists of
// both configurations.
class ShopDatasProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "ShopDatasProxy";
    ShopDatasProxy();
    ~ShopDatasProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ShopDatasProxy* proxy();
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }

  private:
    KeptSections _sections;
};

}  // namespace billiard
