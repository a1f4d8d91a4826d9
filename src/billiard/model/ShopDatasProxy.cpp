/*
 * Holds two separate sets of goods. Diamond packs come from a configuration section and later get
 * their price texts replaced by the store's product information, matched by product id. The lobby
 * server's shop record is requested by getShopVo, cleaned of invalid items and then indexed by id,
 * with the cues passed on through the environment. The same request posts waiting sync records,
 * whose ids stay in _postIds until the answer either confirms them or hands them back to the
 * player proxy.
 */
#include "billiard/model/ShopDatasProxy.h"

#include <algorithm>
#include <cctype>
#include <type_traits>

#include "billiard/VarevedGameFacade.h"
#include "billiard/amf/Remoting.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/SC.h"
#include "billiard/model/ConfigXml.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/player/PlayerProxy.h"
#include "platform/core/AsciiText.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
ShopDatasProxy* g_proxy = nullptr;

// A price out of a product detail given as JSON text or as an object.
std::optional<std::string> priceOf(const nlohmann::json& detail) {
    nlohmann::json obj = detail;
    if (detail.is_string()) {
        // Parsing with exceptions turned off yields a discarded value for malformed text instead
        // of throwing.
        obj = nlohmann::json::parse(detail.get<std::string>(), nullptr, false);
        if (obj.is_discarded()) return std::nullopt;
    }
    if (!obj.is_object()) return std::nullopt;
    auto it = obj.find("price");
    // Only a text price counts: {"price":"1.99"} gives 1.99, while {"price":1.99} gives none.
    if (it == obj.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
}  // namespace

ShopDatasProxy::ShopDatasProxy(Env env) : platform::mvc::Proxy(NAME), _env(std::move(env)) {
    g_proxy = this;
}

ShopDatasProxy::~ShopDatasProxy() {
    *_alive = false;
    // An older instance destroyed after a newer one was made must leave the newer one registered.
    if (g_proxy == this) g_proxy = nullptr;
}

ShopDatasProxy* ShopDatasProxy::proxy() {
    return g_proxy;
}

void ShopDatasProxy::logError(const std::string& line) const {
    if (_env.logError) _env.logError("ShopDatasProxy " + line);
}

ShopDatasProxy::Edition ShopDatasProxy::edition() const {
    // The environment's answer wins over the build's; without one, whatever is neither PC nor iOS
    // counts as Android.
    if (_env.edition) return _env.edition();
    if (CC::IS_PC_VER()) return Edition::Pc;
    return CC::IS_IOS_VER() ? Edition::Ios : Edition::Android;
}

// ---------------------------------------------------------------- diamond packs

void ShopDatasProxy::readPacks(const ConfigSection& section, bool lowerIds, const char* from) {
    _iapVos.clear();
    _shopDiamondItems.clear();
    for (const auto& root : section.nodes) {
        for (pugi::xml_node p = root.child("product"); p; p = p.next_sibling("product")) {
            IapVo vo;
            vo.type = p.attribute("type").as_string();
            vo.productId = p.attribute("id").as_string();
            // Store details are looked up by exact id later, so the case chosen here decides
            // whether they match.
            if (lowerIds) vo.productId = platform::asciiLower(vo.productId);
            vo.val = ConfigXml::toInt(p.attribute("val").as_string());
            vo.payVal = p.attribute("price").as_string();
            // An amount of zero is accepted; only negative ones are dropped.
            if (vo.productId.empty() || vo.val < 0) {
                logError(std::string(from) + ": pack without an id or with a negative amount dropped");
                continue;
            }
            // The item copies its fields from vo first, because vo is moved into the list
            // afterwards.
            auto item = std::make_shared<ShopItemVo>();
            item->type = 1;
            item->productId = vo.productId;
            item->value = vo.val;
            item->price = vo.payVal;
            _iapVos.push_back(std::move(vo));
            _shopDiamondItems.push_back(std::move(item));
        }
    }
}

void ShopDatasProxy::initFacebookPay(const ConfigSection& section) {
    _sections.keep(ConfigProxy::FACEBOOK_PAY, section);
    readPacks(section, false, "facebookPay");
}

void ShopDatasProxy::initIAP(const ConfigSection& section) {
    _sections.keep(ConfigProxy::IAP_CONFIG, section);
    readPacks(section, edition() == Edition::Android, "iap");
    // Cleared first so that a section without nodes does not leave the key of an earlier one.
    _googlePlayLicense.clear();
    if (!section.nodes.empty())
        _googlePlayLicense = section.nodes.front().attribute("googlePlayLicense").as_string();
}

bool ShopDatasProxy::isSupportBuyDiamonds() const {
    switch (edition()) {
        case Edition::Pc: {
            auto* p = PlayerProxy::proxy();
            // Without a player proxy the answer is no.
            return p && p->isFacebookUser();
        }
        case Edition::Ios:
            return true;
        case Edition::Android:
            for (const char* t : SC::CAN_BUY_DIAMOND_ANDROID_STORE_TYPES)
                if (std::string(t) == SC::ANDROID_STORE_TYPE) return true;
            return false;
    }
    // Reached only if the edition holds a value outside the three enumerators.
    return false;
}

std::vector<std::string> ShopDatasProxy::getIAPProductIds() const {
    std::vector<std::string> ids;
    for (const auto& v : _iapVos) ids.push_back(v.productId);
    return ids;
}

// The price is held in both lists, so both are updated; otherwise the shop items and
// getIapPayValByProductId would disagree. An unknown id changes nothing.
void ShopDatasProxy::setPackPrice(const std::string& id, const std::string& price) {
    for (auto& v : _iapVos)
        if (v.productId == id) v.payVal = price;
    for (auto& i : _shopDiamondItems)
        if (i->productId == id) i->price = price;
}

void ShopDatasProxy::finishGooglePlayIabInfo(const nlohmann::json& info) {
    // The key has to be checked first, because indexing a const JSON object with a missing key is
    // undefined.
    if (!info.is_object() || !info.contains("details") || !info["details"].is_object()) {
        logError("store product information without details ignored");
        return;
    }
    const auto& details = info["details"];
    // Runs over the configured packs, so details of products that are not configured are ignored.
    // A pack without a detail keeps its configured price.
    for (const auto& vo : std::vector<IapVo>(_iapVos)) {
        auto it = details.find(vo.productId);
        if (it == details.end()) continue;
        auto price = priceOf(*it);
        if (!price) {
            logError("store detail of " + vo.productId + " has no price");
            continue;
        }
        // Stored as JSON text in either form, so an object detail is serialized while a text
        // detail is kept as received.
        _iabDetails[vo.productId] = it->is_string() ? it->get<std::string>() : it->dump();
        setPackPrice(vo.productId, *price);
    }
}

void ShopDatasProxy::finishIapInfo(const nlohmann::json& info) {
    if (!info.is_object()) return;
    for (const auto& vo : std::vector<IapVo>(_iapVos)) {
        auto it = info.find(vo.productId);
        if (it == info.end() || !it->is_object()) continue;
        // "productData" is tried first, and "details" is used when that is absent or has no
        // readable price. With neither, the pack silently keeps its price.
        for (const char* under : {"productData", "details"}) {
            auto d = it->find(under);
            if (d == it->end()) continue;
            if (auto price = priceOf(*d)) {
                setPackPrice(vo.productId, *price);
                break;
            }
        }
    }
}

std::optional<std::string> ShopDatasProxy::getGoogleIabDetailByProductId(const std::string& id) const {
    auto it = _iabDetails.find(id);
    if (it == _iabDetails.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ShopDatasProxy::getIapPayValByProductId(const std::string& id) const {
    for (const auto& v : _iapVos)
        if (v.productId == id) return v.payVal;
    return std::nullopt;
}

// ---------------------------------------------------------------- the shop record

bool ShopDatasProxy::isValidItem(const ShopItemVo& item) {
    return !item.productId.empty() && item.value >= 0 && item.priceD >= 0 && item.priceG >= 0 &&
           item.priceS >= 0;
}

bool ShopDatasProxy::isValidCue(const CueShopItemVo& cue) {
    return isValidItem(cue) && cue.charge >= 0 && cue.fixVal >= 0;
}

size_t ShopDatasProxy::dropInvalidItems(ShopWithCuesVo& vo) const {
    size_t dropped = 0;
    auto valid = [](const auto& i) {
        // Chosen at compile time by the element type, so cues also get their charge and repair
        // value checked.
        if constexpr (std::is_same_v<std::decay_t<decltype(i)>, CueShopItemVo>)
            return isValidCue(i);
        else
            return isValidItem(i);
    };
    auto sweep = [&](auto& list, const char* what) {
        std::erase_if(list, [&](const auto& i) {
            // Null entries are dropped too, which lets takeShopVo dereference every remaining
            // element.
            if (i && valid(*i)) return false;
            ++dropped;
            logError(std::string("dropped a ") + what + " item: " + (i ? "'" + i->productId + "'" : "null") +
                     " has no id or a negative price, amount or charge");
            return true;
        });
    };
    sweep(vo.goldenCoins, "coin");
    sweep(vo.aimTools, "aim-tool");
    sweep(vo.cues, "cue");
    if (vo.heart && !isValidItem(*vo.heart)) {
        ++dropped;
        logError("dropped the heart item: no id or a negative price or amount");
        vo.heart.reset();
    }
    return dropped;
}

void ShopDatasProxy::getShopVo() {
    auto* player = PlayerProxy::proxy();
    std::optional<std::vector<SyncDatasVoPtr>> records;
    // Without a player the optional stays empty and the shop is still requested.
    if (player) records = player->getSyncDatasToPostServer(_postIds, true);
    // The callbacks hold only a weak reference. Destroying the proxy releases _alive, so a late
    // answer sees it expired and returns before touching any member.
    std::weak_ptr<bool> alive = _alive;
    Remoting::getShopVo1502(
        PlayerProxy::syncDatasToRemote(records),
        [this, alive](const RemoteValue& v) {
            if (alive.expired()) return;
            auto vo = RegServerClass::read<ShopWithCuesVo>(v);
            // Must run before the notification, so that listeners already find the new items. A
            // null record is announced as success as well.
            takeShopVo(vo);
            sendNotification(F::GET_SHOP_VO_SUCCESS, vo);
        },
        [this, alive](const RemotingFaultValue& f) {
            if (alive.expired()) return;
            logError("getShopVo " + f.text());
            // The player proxy is fetched again because the one seen when the call was made may be
            // gone by now.
            if (auto* p = PlayerProxy::proxy()) p->postSyncFaild(_postIds);
            _postIds.clear();
            sendNotification(F::GET_SHOP_VO_FAULT);
        });
}

// A null record leaves the previous products and heart in place; a real one replaces them.
void ShopDatasProxy::takeShopVo(const std::shared_ptr<ShopWithCuesVo>& vo) {
    auto* player = PlayerProxy::proxy();
    if (!vo) {
        // No record: the posted records are not confirmed, so they go again with the next post.
        if (player) player->postSyncFaild(_postIds);
        _postIds.clear();
        return;
    }
    // Has to precede the loops below, which dereference each item and use its id as the key.
    dropInvalidItems(*vo);
    if (player && vo->userinfoVo)
        player->updateSelfAndClearPostedSyncDatas(vo->userinfoVo, vo->syncDatas, _postIds);
    else if (player)
        player->postSyncFaild(_postIds);
    _postIds.clear();
    _productMap.clear();
    for (const auto& i : vo->goldenCoins) _productMap[i->productId] = i;
    // On a duplicate id the later assignment wins: aim tools replace coins, and the heart replaces
    // both. Cues and diamond packs are not in this map.
    for (const auto& i : vo->aimTools) _productMap[i->productId] = i;
    if (_env.setCueShopItems) _env.setCueShopItems(vo->cues);
    // Becomes null when the record has no valid heart, and buyHeart then does nothing.
    _heartItemVo = vo->heart;
    if (_heartItemVo) _productMap[_heartItemVo->productId] = _heartItemVo;
}

std::shared_ptr<ShopItemVo> ShopDatasProxy::getShopItemVoByProductId(const std::string& id) const {
    auto it = _productMap.find(id);
    return it == _productMap.end() ? nullptr : it->second;
}

void ShopDatasProxy::buyHeart() {
    if (!_heartItemVo) return;
    auto* player = PlayerProxy::proxy();
    auto* config = ConfigProxy::proxy();
    if (!player || !player->self()) return;
    const int32_t exp = player->self()->exp;
    // With neither source available the maximum is 0, so a player with no hearts or more gets no
    // offer.
    const int32_t max = _env.maxHeartByExp ? _env.maxHeartByExp(exp)
                        : config           ? config->getMaxHeartByExt(exp)
                                           : 0;
    // With a maximum of 5 and 3 hearts held, n is 2 and the confirmation offers 2 hearts for
    // diamonds (money type 1).
    const int32_t n = max - player->self()->heart;
    if (n <= 0) return;  // nothing missing: nothing to offer
    // The item is shared with _productMap, so a lookup by its id sees this amount too.
    _heartItemVo->value = n;
    if (_env.confirmBuy) _env.confirmBuy(*_heartItemVo, 1, n);
}

}  // namespace billiard
