#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>

#include "billiard/model/KeptSections.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// Whether the offer walls are available: the mobile wall from the running OS's offerWall section
// of the mobile configuration, the PC edition's web wall from the player's account. Show requests
// go on to the wall's mediator.
class OfferWallProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "OfferWallProxy";
    static constexpr const char* TAPJOY_OFFERWALL_POS_LOBBY = "lobbyOfferWall";
    static constexpr const char* TAPJOY_OFFERWALL_POS_SHOP = "shopOfferWall";

    // What the proxy asks of the running device.
    struct Env {
        std::function<bool()> isPc;
        std::function<bool()> isIos;
        std::function<int()> iosMainVer;         // the iOS major version, 0 when unknown
        std::function<bool()> storeTypeHasWall;  // Android: the store type is not one without the wall
        std::function<bool()> showAd;            // the global advert switch
        std::function<void(const std::string& pos)> sendShow;  // "SHOW_OFFERWALL_TAPJOY"
    };

    OfferWallProxy();
    explicit OfferWallProxy(Env env);
    ~OfferWallProxy() override;
    // The one registered (the last one made and still alive), or null.
    static OfferWallProxy* proxy();
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }

    // The OS's offerWall child (ios or android) of the mobile configuration.
    void init(const pugi::xml_node& section);
    const std::optional<std::string>& tapjoyId() const { return _tapjoyId; }
    const std::optional<std::string>& tapjoyKey() const { return _tapjoyKey; }
    void setHasOfferWall(bool flag) { _hasOfferWall = flag; }
    // Available and the advert switch on.
    bool hasOfferWall() const;
    // Mobile editions only: sends "SHOW_OFFERWALL_TAPJOY" with the position.
    void showOfferWall(const std::string& pos);

  private:
    void initTapjoy(const pugi::xml_node& tapjoy);
    static Env defaultEnv();

    Env _env;
    KeptSections _sections;
    std::optional<std::string> _tapjoyId;
    std::optional<std::string> _tapjoyKey;
    bool _hasOfferWall = false;
};

}  // namespace billiard
