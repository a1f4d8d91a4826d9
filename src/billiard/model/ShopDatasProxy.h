#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "billiard/model/ConfigProxy.h"
#include "billiard/model/KeptSections.h"
#include "billiard/model/data/server/CueShopItemVo.h"
#include "billiard/model/data/server/IapVo.h"
#include "billiard/model/data/server/ShopItemVo.h"
#include "billiard/model/data/server/ShopWithCuesVo.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// What the shop sells: the diamond packs of the configuration with the store's price texts, whether
// this edition sells diamonds, and the shop record of the lobby server (coins, aim tools, the
// heart and the cues). Loading the record carries the waiting sync records to the server.
class ShopDatasProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "ShopDatasProxy";
    static constexpr const char* SINGLE_AIM_TOOL_ID = "gAim001";

    enum class Edition { Pc, Ios, Android };
    // What the proxy reaches outside its own data; every field may stay empty.
    struct Env {
        std::function<Edition()> edition;  // CC's edition when empty
        std::function<void(const std::string&)> logError;
        // The cue records of a loaded shop go to the cue inventory.
        std::function<void(const std::vector<std::shared_ptr<CueShopItemVo>>&)> setCueShopItems;
        // The purchase confirmation (money type 1 diamonds, 2 gold coins).
        std::function<void(const ShopItemVo& item, int moneyType, int amount)> confirmBuy;
        // The most hearts a player of that experience holds; the configuration's when empty.
        std::function<int32_t(int32_t exp)> maxHeartByExp;
    };

    explicit ShopDatasProxy(Env env = {});
    ~ShopDatasProxy() override;
    // The one registered (the last one made and still alive), or null.
    static ShopDatasProxy* proxy();
    Env& env() { return _env; }
    // The configuration sections as they were handed over, for readers of their other attributes.
    KeptSections& sections() { return _sections; }
    const KeptSections& sections() const { return _sections; }
    Edition edition() const;

    // ---- the diamond packs
    void initFacebookPay(const ConfigSection& section);
    void initIAP(const ConfigSection& section);
    // The store's billing key; configuration, never shown or logged.
    const std::string& googlePlayLicense() const { return _googlePlayLicense; }
    bool isSupportBuyDiamonds() const;
    std::vector<std::string> getIAPProductIds() const;
    // The store's product information: {"details": {productId: detail JSON text}}.
    void finishGooglePlayIabInfo(const nlohmann::json& info);
    // Product information whose products carry "price" under "productData" or "details".
    void finishAmazonIapInfo(const nlohmann::json& info) { finishIapInfo(info); }
    void finishIapInfo(const nlohmann::json& info);
    std::optional<std::string> getGoogleIabDetailByProductId(const std::string& id) const;
    std::optional<std::string> getIapPayValByProductId(const std::string& id) const;
    const std::vector<IapVo>& iapVos() const { return _iapVos; }
    const std::vector<std::shared_ptr<ShopItemVo>>& shopDiamondItems() const { return _shopDiamondItems; }

    // ---- the shop record
    // Answers "GET_SHOP_VO_SUCCESS" (the record, or none) or "GET_SHOP_VO_FAULT".
    void getShopVo();
    std::shared_ptr<ShopItemVo> getShopItemVoByProductId(const std::string& id) const;
    std::shared_ptr<ShopItemVo> heartItemVo() const { return _heartItemVo; }
    const std::vector<std::string>& postedIds() const { return _postIds; }
    // Offers the hearts missing to the player's maximum, one diamond each.
    void buyHeart();

    // Items a hostile or broken answer may hold: no product id, a negative price, amount or charge.
    static bool isValidItem(const ShopItemVo& item);
    static bool isValidCue(const CueShopItemVo& cue);
    // Drops and logs the invalid items of a record; returns how many went.
    size_t dropInvalidItems(ShopWithCuesVo& vo) const;

  private:
    void readPacks(const ConfigSection& section, bool lowerIds, const char* from);
    void setPackPrice(const std::string& id, const std::string& price);
    void takeShopVo(const std::shared_ptr<ShopWithCuesVo>& vo);
    void logError(const std::string& line) const;

    Env _env;
    KeptSections _sections;
    std::vector<IapVo> _iapVos;
    std::vector<std::shared_ptr<ShopItemVo>> _shopDiamondItems;
    std::string _googlePlayLicense;
    std::map<std::string, std::string> _iabDetails;
    std::map<std::string, std::shared_ptr<ShopItemVo>> _productMap;
    std::shared_ptr<ShopItemVo> _heartItemVo;
    std::vector<std::string> _postIds;
    // Answers of calls still in flight find out through this whether the proxy still lives.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace billiard
