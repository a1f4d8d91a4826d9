/*
 * Registers the shop's calls and turns shop items into the value objects the client receives.
 * Prices and payment are left to the shop store; the handlers set saveAccount once a sync,
 * purchase or repair has gone through, so a refused purchase doesn't ask for a save. They keep
 * pointers to the context and the sync applier, so both must outlive the call table.
 */
#include "server/lobby/ShopCalls.h"

#include "billiard/model/data/server/ShopWithCuesVo.h"
#include "server/lobby/LobbyRecords.h"

namespace server {

namespace {

using A = ArgRule;
using platform::AmfValue;

// An item's product and prices, as every shop row carries them.
void fillItem(const ShopItem& i, billiard::ShopItemVo& v) {
    v.type = i.type;
    v.productId = i.productId;
    v.value = i.value;
    v.price = i.price;
    v.priceD = i.priceD;
    v.priceG = i.priceG;
    v.priceS = i.priceS;
}

std::shared_ptr<billiard::ShopItemVo> itemVo(const ShopItem& i) {
    auto v = std::make_shared<billiard::ShopItemVo>();
    fillItem(i, *v);
    return v;
}

// Builds on fillItem, so a cue carries the same product and price fields as the other items, plus
// its own figures.
std::shared_ptr<billiard::CueShopItemVo> cueVo(const ShopItem& i) {
    auto v = std::make_shared<billiard::CueShopItemVo>();
    fillItem(i, *v);
    v->glen = i.glen;
    v->tlen = i.tlen;
    v->canFix = i.canFix;
    v->fixType = i.fixType;
    v->fixVal = i.fixVal;
    v->aim = i.aim;
    v->spin = i.spin;
    v->power = i.power;
    v->charge = i.charge;
    return v;
}

}  // namespace

void ShopCalls::registerAll(CallTable& t, LobbyContext& ctx, SyncApplier& sync) {
    const std::string d = "shopRomting";
    const auto in = CallTable::Access::LoggedIn;
    LobbyContext* c = &ctx;
    SyncApplier* s = &sync;
    // Called after the shop has changed the account, so the answer carries the new balances.
    auto self = [c](const Account& a) { return LobbyRecords::write(LobbyRecords::userInfo(a, c->now())); };

    // The client's sync data is applied before the user info is built, so userinfoVo already
    // reflects it; if that fails, the call answers FAULT and saveAccount is left alone. Items go
    // out by type: 2 as golden coins, 4 to 6 as aim tools, 7 as cues, and the first of type 9 as
    // the heart.
    t.add(d, "getShopVo1502", {{A::listOrNull()}, in, [c, s](LobbyCall& call, Account* a) {
                                   billiard::ShopWithCuesVo vo;
                                   if (!s->apply(*a, call.args[0], vo.syncDatas))
                                       return LobbyAnswer::fail(LobbyAnswer::FAULT);
                                   call.saveAccount = true;
                                   for (const auto& i : c->shop.items(2)) vo.goldenCoins.push_back(itemVo(i));
                                   for (int32_t type : {4, 5, 6})
                                       for (const auto& i : c->shop.items(type))
                                           vo.aimTools.push_back(itemVo(i));
                                   for (const auto& i : c->shop.items(7)) vo.cues.push_back(cueVo(i));
                                   if (auto hearts = c->shop.items(9); !hearts.empty())
                                       vo.heart = itemVo(hearts.front());
                                   vo.userinfoVo = LobbyRecords::userInfo(*a, c->now());
                                   return LobbyAnswer::ok(LobbyRecords::write(vo));
                               }});
    t.add(d, "buyCue", {{A::text()}, in, [c, self](LobbyCall& call, Account* a) {
                            // A refusal is an ok answer with an empty value, not a fault, and no
                            // save is asked for.
                            if (!c->shop.buyCue(*a, CallArgs::text(call.args[0]))) return LobbyAnswer::ok({});
                            call.saveAccount = true;
                            return LobbyAnswer::ok(self(*a));
                        }});
    t.add(d, "fixCueInShop", {{A::text()}, in, [c, self](LobbyCall& call, Account* a) {
                                  if (!c->shop.repairCue(*a, CallArgs::text(call.args[0])))
                                      return LobbyAnswer::ok({});
                                  call.saveAccount = true;
                                  return LobbyAnswer::ok(self(*a));
                              }});
    t.add(d, "getCueShopItemVos", {{A::list()}, in, [c](LobbyCall& call, Account*) {
                                       std::vector<AmfValue> out;
                                       // Ids that are unknown or don't belong to a cue are
                                       // skipped, so the answer can be shorter than the request
                                       // and its entries can't be matched to the ids by position.
                                       for (const auto& id : CallArgs::texts(call.args[0]))
                                           if (auto i = c->shop.item(id); i && i->type == 7)
                                               out.push_back(LobbyRecords::write(cueVo(*i)));
                                       return LobbyAnswer::ok(LobbyRecords::list(std::move(out)));
                                   }});
    // Store receipts: ReceiptCalls; the social network's payments and the web wall: WallPayCalls.
}

}  // namespace server
