// The shop's data, its two buy commands and its dialogs over the headless main mediator, a player
// on an in-memory store and the scripted lobby server.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../../view/dialog/DialogEnv.h"
#include "billiard/amf/RemotingClient.h"
#include "billiard/amf/ScriptedRemotingTransport.h"
#include "billiard/configs/S.h"
#include "billiard/controller/shop/BeginShopBuyCommand.h"
#include "billiard/controller/shop/ShopBuyCommand.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ShopDatasProxy.h"
#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/model/player/PlayerStore.h"
#include "billiard/view/dialog/ShopDialogs.h"
#include "billiard/view/dialog/ShopItemPriceListDialogMediator.h"
#include "billiard/view/dialog/TopTipsVo.h"

namespace shoptest {

using namespace billiard;
using F = VarevedGameFacade;

// A price of 0 means the item is not sold for that currency. The tests use type 1 for diamond
// packs, 2 for coins, 4 to 6 for aim tools and 9 for the heart.
inline std::shared_ptr<ShopItemVo> item(int type, std::string id, int value, int priceD, int priceG = 0) {
    auto i = std::make_shared<ShopItemVo>();
    i->type = type;
    i->productId = std::move(id);
    i->value = value;
    i->priceD = priceD;
    i->priceG = priceG;
    return i;
}

// Builds a cue that passes the shop's checks; a test that needs a bad one spoils a single field
// afterwards.
inline std::shared_ptr<CueShopItemVo> cue(std::string id, int priceD, int priceG, int fixType = 1,
                                          int fixVal = 5) {
    auto c = std::make_shared<CueShopItemVo>();
    c->type = 7;
    c->productId = std::move(id);
    c->value = 1;
    c->priceD = priceD;
    c->priceG = priceG;
    c->canFix = true;
    c->fixType = fixType;
    c->fixVal = fixVal;
    c->charge = 50;
    return c;
}

// The proxies and commands are the real ones. Only their surroundings are replaced: server, store,
// clock and the callbacks that would reach other parts of the game.
class ShopFixture : public DialogEnv {
  protected:
    void SetUp() override {
        DialogEnv::SetUp();
        CC::setIsPcVer(false);
        CC::initSHOP_ITEM_NAMES();
        // The client is static, so one left over from an earlier test is dropped before this
        // test's is created.
        RemotingClient::destroy();
        RemotingClient::create("http://lobby/amf", "https://lobby/amf", server, loop->timers());
        PlayerEnv pe;
        // Time comes from the test's clock and a fixed wall time, so no result depends on when the
        // test runs.
        pe.msClock = [this] { return clock->nowMs(); };
        pe.wallClock = [] { return int64_t(1700000000000); };
        pe.timers = &loop->timers();
        // The shop data below gets the same maximum of 8; the two must agree on when the hearts
        // are full.
        pe.maxHeartByExp = [](int32_t) { return 8; };
        pe.logError = [this](const std::string& s) { errors.push_back(s); };
        pe.localUserId = [] { return std::string("2001"); };
        pe.getLocalAimTools = [] { return std::vector<int32_t>{1, 2, 3}; };
        player = std::make_shared<PlayerProxy>(std::make_shared<MemoryPlayerStore>(), pe);
        facade().registerProxy(player);
        config = std::make_shared<ConfigProxy>();
        facade().registerProxy(config);
        // Logged in by default, so an opened shop loads at once. A test of the log-in itself turns
        // this off before opening.
        config->setIsLogin(true);
        ShopDatasProxy::Env se;
        // Reads the member at each call, so a test may change the edition after SetUp.
        se.edition = [this] { return edition; };
        se.logError = [this](const std::string& s) { errors.push_back(s); };
        se.maxHeartByExp = [](int32_t) { return 8; };
        // Replaces the list each time, so it holds the cues of the latest load only.
        se.setCueShopItems = [this](const std::vector<std::shared_ptr<CueShopItemVo>>& c) { cuesHanded = c; };
        // The callback gets only a reference, while the confirmation wants shared ownership, so
        // the item is copied.
        se.confirmBuy = [](const ShopItemVo& i, int m, int a) {
            BeginShopBuyCommand::confirm(std::make_shared<ShopItemVo>(i), m, a);
        };
        shop = std::make_shared<ShopDatasProxy>(se);
        facade().registerProxy(shop);
        facade().registerCommand<BeginShopBuyCommand>(F::BEGIN_SHOP_BUY);
        facade().registerCommand<ShopBuyCommand>(F::BUY_SHOP_ITEM);
        ShopDialogs::wire();
        setSelf("555", 100, 5000, 5);
        // Attached last, so nothing sent during set-up is counted. Only the names listed here are
        // recorded: a test that counts another note must add it, or its count stays at 0.
        notes =
            probe({F::SHOW_TOP_TIPS, F::BUY_SHOP_ITEM, F::BUY_SHOP_ITEM_FINISH, F::START_IAP_PURCHASE,
                   F::FACEBOOK_BUY_START, F::GOTO_FACEBOOK, F::SHOW_MOBILE_LOGIN_DIALOG,
                   F::CUE_BUY_IN_SHOP_SUCCESS, F::CUE_FIX_IN_SHOP_SUCCESS, F::GET_SHOP_VO_SUCCESS,
                   F::GET_SHOP_VO_FAULT, F::GET_OFFERWALL_AWARD, F::TRIALPAY_WALL_COLLECT, F::TIMEMODE_PAUSE,
                   F::TIMEMODE_RESUME, F::MOBILE_LOGIN, F::GC_SUBMIT_SCORE_TOTAL_COINS});
    }
    void TearDown() override {
        // The fixture lets go of its proxies before the base takes down the loop and clock that
        // their callbacks use.
        shop.reset();
        player.reset();
        config.reset();
        RemotingClient::destroy();
        DialogEnv::TearDown();
    }

    void setSelf(const std::string& id, int diamonds, int coins, int hearts, int exp = 40) {
        auto u = std::make_shared<UserInfoVo>();
        u->userId = id;
        u->username = "Alice";
        u->diamond = diamonds;
        u->coin = coins;
        u->heart = hearts;
        u->exp = exp;
        u->aimTools = {2, 1, 0};
        player->setSelf(u);
    }
    // A copy of the current player with new balances, for use as a server answer; it does not
    // change the player. One must already be set.
    UserInfoVoPtr userWith(int diamonds, int coins, int hearts) {
        auto u = std::make_shared<UserInfoVo>(*player->self());
        u->diamond = diamonds;
        u->coin = coins;
        u->heart = hearts;
        return u;
    }

    // The lines the shop data logged.
    std::vector<std::string> shopErrors() const {
        std::vector<std::string> out;
        // Finding the name at position 0 means the line starts with it, which leaves out the
        // player's lines in the shared list.
        for (const auto& e : errors)
            if (e.rfind("ShopDatasProxy", 0) == 0) out.push_back(e);
        return out;
    }
    static SystemInfoDialogMedaitor* info() { return SystemInfoDialogMedaitor::mediator().get(); }
    // There may be no mediator yet, so this has to hold before info() is dereferenced.
    static bool infoShown() { return info() && info()->isShow(); }
    // The body keeps its exact pointer type: a cue pointer travels as a cue pointer and not as one
    // to the base item.
    void begin(std::any body) { send(F::BEGIN_SHOP_BUY, std::move(body)); }
    std::vector<std::string> tips() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < notes->seen.size(); ++i)
            if (notes->seen[i] == F::SHOW_TOP_TIPS)
                out.push_back(std::any_cast<TopTipsVo>(notes->bodies[i]).tipsTxt);
        return out;
    }
    template <class T>
    const T* lastBody(const std::string& name) const {
        // Walks back from the newest note. The test comes before the decrement, so the unsigned
        // index stops at 0 without wrapping. Null means either that no such note came or that the
        // newest one has a body of another type.
        for (size_t i = notes->seen.size(); i-- > 0;)
            if (notes->seen[i] == name) return std::any_cast<T>(&notes->bodies[i]);
        return nullptr;
    }

    // A shop record as the lobby server answers it.
    std::shared_ptr<ShopWithCuesVo> record() {
        // Built anew on each call, so a test may alter its record freely. The aim packs come to 8
        // and 7 diamonds a tool against 10 for the single, hence badges of 20 and 30. The first
        // cue sells for gold only, the second for both.
        auto vo = std::make_shared<ShopWithCuesVo>();
        vo->goldenCoins = {item(2, "G1000", 1000, 10), item(2, "G5500", 5500, 50),
                           item(2, "G12000", 12000, 100), item(2, "G30000", 30000, 220)};
        vo->aimTools = {item(4, "gAim001", 1, 10), item(4, "gAim010", 10, 80), item(4, "gAim050", 50, 350)};
        vo->cues = {cue("cue1002", 0, 8000, 2, 800), cue("cue1003", 120, 30000)};
        vo->heart = item(9, "H1", 1, 1);
        // Carries the player's present balances, so answering a load does not change them.
        vo->userinfoVo = std::make_shared<UserInfoVo>(*player->self());
        return vo;
    }
    // Answers the waiting shop load.
    void answerShop(const std::shared_ptr<ShopWithCuesVo>& vo) {
        // The shop load must be the latest request. A failed assertion leaves only this helper,
        // and the test itself goes on.
        ASSERT_EQ(server->last().method, "getShopVo1502");
        ASSERT_TRUE(server->answerPending(vo ? RegServerClass::write(*vo) : RemoteValue()));
    }

    ShopDatasProxy::Edition edition = ShopDatasProxy::Edition::Android;
    // Made with the fixture rather than in SetUp, because the client is created over it there.
    std::shared_ptr<ScriptedRemotingTransport> server = std::make_shared<ScriptedRemotingTransport>();
    std::shared_ptr<PlayerProxy> player;
    std::shared_ptr<ConfigProxy> config;
    std::shared_ptr<ShopDatasProxy> shop;
    std::shared_ptr<NoteProbe> notes;
    std::vector<std::shared_ptr<CueShopItemVo>> cuesHanded;
    std::vector<std::string> errors;
};

}  // namespace shoptest
