/*
 * Decides from the offer wall configuration whether the mobile wall is available, and passes show
 * requests on as a facade notification. init drops the old id and key and applies the platform's
 * rule; initTapjoy then accepts a switched-on entry with usable values. hasOfferWall joins the
 * resulting flag with the advert switch at the moment it is asked.
 */
#include "billiard/model/OfferWallProxy.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigXml.h"

namespace billiard {

namespace {
OfferWallProxy* g_proxy = nullptr;
constexpr size_t kMaxIdBytes = 64;
constexpr size_t kMaxKeyBytes = 128;

// Ids and keys are printable, without blanks, and short: anything else is not a usable setting.
bool usable(const std::string& text, size_t max) {
    if (text.empty() || text.size() > max) return false;
    for (unsigned char c : text)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}
}  // namespace

OfferWallProxy::Env OfferWallProxy::defaultEnv() {
    Env e;
    e.isPc = [] { return CC::IS_PC_VER(); };
    e.isIos = [] { return CC::IS_IOS_VER(); };
    e.iosMainVer = [] { return 0; };
    e.storeTypeHasWall = [] { return SC::supportTapjoyFor(SC::ANDROID_STORE_TYPE); };
    e.showAd = [] { return SC::showAd(); };
    e.sendShow = [](const std::string& pos) {
        VarevedGameFacade::getInstance().sendNotification(VarevedGameFacade::SHOW_OFFERWALL_TAPJOY, pos);
    };
    return e;
}

OfferWallProxy::OfferWallProxy() : OfferWallProxy(defaultEnv()) {}

OfferWallProxy::OfferWallProxy(Env env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {
    g_proxy = this;
}

OfferWallProxy::~OfferWallProxy() {
    // A newer proxy may have taken the pointer over, so only the current holder clears it.
    if (g_proxy == this) g_proxy = nullptr;
}

OfferWallProxy* OfferWallProxy::proxy() {
    return g_proxy;
}

void OfferWallProxy::init(const pugi::xml_node& section) {
    _tapjoyId.reset();
    _tapjoyKey.reset();
    // On PC the flag survives, since it comes through setHasOfferWall and not from this section;
    // elsewhere each reading starts from off.
    if (!_env.isPc || !_env.isPc()) _hasOfferWall = false;
    if (!section) return;
    pugi::xml_node tapjoy = ConfigXml::first(section, "tapjoy");
    if (_env.isIos && _env.isIos()) {
        if (_env.iosMainVer && _env.iosMainVer() >= 6) initTapjoy(tapjoy);
        return;
    }
    // An Env without this check counts as a store that has the wall.
    if (!_env.storeTypeHasWall || _env.storeTypeHasWall()) initTapjoy(tapjoy);
}

void OfferWallProxy::initTapjoy(const pugi::xml_node& tapjoy) {
    // Id, key and flag are set together after the checks, so a refused entry leaves the id and key
    // empty, as init reset them.
    if (!tapjoy || ConfigXml::text(tapjoy, "", "state") != "1") return;
    std::string id = ConfigXml::text(tapjoy, "", "appid");
    std::string key = ConfigXml::text(tapjoy, "", "key");
    // The wall needs both; a switched-on wall without them stays off.
    if (!usable(id, kMaxIdBytes) || !usable(key, kMaxKeyBytes)) return;
    _tapjoyId = std::move(id);
    _tapjoyKey = std::move(key);
    _hasOfferWall = true;
}

bool OfferWallProxy::hasOfferWall() const {
    return _hasOfferWall && (!_env.showAd || _env.showAd());
}

void OfferWallProxy::showOfferWall(const std::string& pos) {
    if (_env.isPc && _env.isPc()) return;
    if (_env.sendShow) _env.sendShow(pos);
}

}  // namespace billiard
