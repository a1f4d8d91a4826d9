/*
 * Supplies the purchase proxy with functions that reach the store settings, the shop data, the
 * log-in flag, the player's diamonds and the log. The packs and the billing key are read from the
 * configuration's iap section at each call. What the store answers goes to the shop data and is
 * also kept in a StoreInfo shared by the functions, which later answers questions on price and
 * detail that the shop data cannot.
 */
#include "billiard/controller/other/IapWiring.h"

#include <cctype>
#include <map>
#include <optional>

#include "billiard/configs/CC.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ShopDatasProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "platform/core/AsciiText.h"

namespace billiard {

namespace {

// The iap element the configuration reader handed to the shop data.
pugi::xml_node iapSection() {
    ShopDatasProxy* shop = ShopDatasProxy::proxy();
    const ConfigSection* s = shop ? shop->sections().get(ConfigProxy::IAP_CONFIG) : nullptr;
    if (!s) return {};
    for (const auto& n : s->nodes)
        if (std::string(n.name()) == "iap") return n;
    // An empty node is a valid answer for the callers: pugixml gives it no children and empty
    // attribute values, so they need no test of their own.
    return {};
}

// What the store said of each pack, by product id.
struct StoreInfo {
    // The store's text for the pack as received; prices holds just the price taken out of that
    // text.
    std::map<std::string, std::string> details;
    std::map<std::string, std::string> prices;
};

// The shop data takes the store's answer and serves the packs' prices and details itself where
// it has those readers; what it does not know is answered from StoreInfo.
template <class Shop>
void handToShop(Shop* shop, const nlohmann::json& info) {
    // Checked at compile time. The function is a template so that the call is dropped, not an
    // error, when the shop type lacks this method; the two readers below rely on the same rule.
    if constexpr (requires { shop->finishGooglePlayIabInfo(info); }) {
        if (shop) shop->finishGooglePlayIabInfo(info);
    }
}
template <class Shop>
std::optional<std::string> shopPrice(Shop* shop, const std::string& id) {
    if constexpr (requires { shop->getIapPayValByProductId(id); }) {
        if (shop) return shop->getIapPayValByProductId(id);
    }
    return std::nullopt;
}
template <class Shop>
std::optional<std::string> shopDetail(Shop* shop, const std::string& id) {
    if constexpr (requires { shop->getGoogleIabDetailByProductId(id); }) {
        if (shop) return shop->getGoogleIabDetailByProductId(id);
    }
    return std::nullopt;
}

}  // namespace

GooglePlayIabProxy::Services IapWiring::services(platform::StoreService* store,
                                                 const std::string& licenseOverride) {
    GooglePlayIabProxy::Services s;
    s.store = store;
    s.debug = CC::SHOW_DEBUG_INFO;
    // Holds its own copy of the override, as the reference given to services may be gone when the
    // key is asked for.
    s.billingKey = [licenseOverride] {
        if (!licenseOverride.empty()) return licenseOverride;
        return std::string(iapSection().attribute("googlePlayLicense").value());
    };
    s.productIds = [] {
        std::vector<std::string> ids;
        for (auto p : iapSection().children("product")) {
            std::string id = p.attribute("id").value();
            // On Android "Pack_A" is listed as "pack_a"; elsewhere the id stays as configured.
            // Products without an id are left out.
            if (!id.empty()) ids.push_back(CC::IS_ANDROID_VER() ? platform::asciiLower(id) : id);
        }
        return ids;
    };
    // Shared by the three functions below, so it lives as long as one of them does.
    auto info = std::make_shared<StoreInfo>();
    s.finishIabInfo = [info](const nlohmann::json& answer) {
        // The shop data gets the whole answer first, even when the checks below find no details in
        // it.
        handToShop(ShopDatasProxy::proxy(), answer);
        auto details = answer.find("details");
        if (details == answer.end() || !details->is_object()) return;
        for (const auto& [id, text] : details->items()) {
            if (!text.is_string()) continue;
            info->details[id] = text.get<std::string>();
            // With exceptions turned off, bad JSON gives a discarded value that is no object: the
            // detail text is kept and just the price is missing. A detail of {"price":"$1"} for
            // "pack1" makes prices["pack1"] "$1".
            auto d = nlohmann::json::parse(text.get<std::string>(), nullptr, false);
            if (d.is_object() && d.contains("price") && d["price"].is_string())
                info->prices[id] = d["price"].get<std::string>();
        }
    };
    s.detailByProductId = [info](const std::string& id) -> std::optional<std::string> {
        if (auto d = shopDetail(ShopDatasProxy::proxy(), id)) return d;
        auto it = info->details.find(id);
        if (it == info->details.end()) return std::nullopt;
        return it->second;
    };
    s.payValByProductId = [info](const std::string& id) -> std::optional<std::string> {
        // The first source that knows the price wins: the shop data, then the store's answer, then
        // the configured price.
        if (auto p = shopPrice(ShopDatasProxy::proxy(), id)) return p;
        if (auto it = info->prices.find(id); it != info->prices.end()) return it->second;
        // Both ids are lowered for the comparison because productIds hands out lower-case ids on
        // Android while the configuration may hold capitals.
        for (auto p : iapSection().children("product"))
            if (platform::asciiLower(p.attribute("id").value()) == platform::asciiLower(id))
                return std::string(p.attribute("price").value());
        return std::nullopt;
    };
    // Without a configuration proxy the player counts as not logged in.
    s.isLogin = [] { return ConfigProxy::proxy() && ConfigProxy::proxy()->isLogin(); };
    s.changeDiamonds = [](int32_t n) {
        if (PlayerProxy* p = PlayerProxy::proxy()) p->changeDiamonds(n);
    };
    s.logIap = [](const std::string& line) { DebugMediator::iap(line); };
    s.logError = [](const std::string& line) { DebugMediator::error("GooglePlayIabProxy: " + line); };
    return s;
}

}  // namespace billiard
