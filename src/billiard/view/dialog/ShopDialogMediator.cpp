/*
 * Runs the shop dialog: balances on top, tabs of coins, aim tools, cues and, where supported,
 * diamond packs, plus the offer wall button. prepareShow hides the contents and asks for the shop
 * data, logging in first if needed. The answer comes back through handleNotification to
 * initShopVo, which stores the item lists and selects a tab, or to loadFailed. showItems then
 * fills one shared set of cells from the list of the chosen type, while cues have a view of their
 * own. Purchases leave as notifications, and their start and finish switch the wait sign.
 */
#include "billiard/view/dialog/ShopDialogMediator.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/CueDatasProxy.h"
#include "billiard/model/OfferWallProxy.h"
#include "billiard/model/ShopDatasProxy.h"
#include "billiard/model/game/AimToolsProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/fui/dialog/ShopInventoryCueRows.h"

namespace billiard {

using F = VarevedGameFacade;

namespace {
// Tab index to item type: coins, aim tools, cues, diamond packs.
constexpr int kTapTypeMap[4] = {2, 4, 7, 1};
}  // namespace

std::shared_ptr<ShopDialogMediator> ShopDialogMediator::mediator() {
    return VarevedGameFacade::getInstance().kept<ShopDialogMediator>(NAME);
}

std::shared_ptr<ShopDialogMediator> ShopDialogMediator::create(Env env) {
    std::shared_ptr<ShopDialogMediator> m(new ShopDialogMediator(std::move(env)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

// Gives 0 for an index outside the tabs, such as -1 for no selection; showItems treats that like
// coins.
int ShopDialogMediator::tabType(int index) {
    return index >= 0 && index < 4 ? kTapTypeMap[index] : 0;
}

ShopDialogMediator::ShopDialogMediator(Env env)
    : AbstractDialogMediator(NAME, _VIEW_CLASS, S::dialogTitleShop()), _env(std::move(env)) {
    hideBannerAd(true);
    auto* shop = ShopDatasProxy::proxy();
    // Without shop data the diamond tab is left out.
    const bool diamonds = shop && shop->isSupportBuyDiamonds();
    std::vector<std::vector<std::string>> icons = {
        {"iconCoin0000"}, {"imgAimGolden0000"}, {"imgcue10020000", "imgcue10030000"}};
    // Icons and types are parallel lists in the order of kTapTypeMap. Diamonds come last, so
    // leaving them out does not shift the other indexes; a new tab must be added to all three at
    // the same place.
    _tabTypes = {2, 4, 7};
    if (diamonds) {
        icons.push_back({"iconDiamond0000"});
        _tabTypes.push_back(1);
    }
    std::shared_ptr<ShopCueRows> rows = _env.cueRows ? _env.cueRows() : nullptr;
    // Covers both a missing factory and one that returns null, so the view is always given cue
    // rows.
    if (!rows) rows = std::make_shared<ShopInventoryCueRows>();
    _view = std::make_shared<UdShop>(icons, std::move(rows));
    _dialogSpr = _view;
    _addNotes = {F::UPDATE_AIM_TOOLS_VIEW,  F::UPDATE_SELF_COIN,     F::UPDATE_SELF_DIAMONDS,
                 F::UPDATE_SELF_INFO,       F::SHOWED_OFFERWALL,     F::TRIALPAY_WALL_SUCCESS,
                 F::TRIALPAY_WALL_FAULT,    F::START_IAP_PURCHASE,   F::FACEBOOK_BUY_START,
                 F::IAP_PURCHASE_FINISH,    F::FACEBOOK_BUY_SUCCESS, F::FACEBOOK_BUY_FAULT,
                 F::LOGIN_SUCCESS,          F::LOGIN_FAIL,           F::LOGIN_CANCEL,
                 F::GET_SHOP_VO_FAULT,      F::GET_SHOP_VO_SUCCESS,  F::CUE_BUY_IN_SHOP_SUCCESS,
                 F::CUE_FIX_IN_SHOP_SUCCESS};
}

void ShopDialogMediator::viewInited() {
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto me = [self] { return std::static_pointer_cast<ShopDialogMediator>(self.lock()); };
    _view->tabBar()->addEventListener(platform::UIControl::CHANGE, [me](platform::DisplayEvent&) {
        auto s = me();
        // _selecting is set while selectTab moves the bar itself; skipping the event then keeps
        // the items from being filled twice.
        if (s && !s->_selecting) s->showItems(tabType(s->_view->tabBar()->selectedIndex()));
    });
    for (const auto& cell : _view->items()->itemsVec()) {
        // A plain pointer is enough, as the listener sits on the cell's own button; a shared one
        // would make the cell keep itself alive. The item is read at the press, since a cell's
        // data changes with the tab.
        ShopItem* c = cell.get();
        cell->buyBt()->addEventListener(platform::UIControl::TRIGGERED, [c](platform::DisplayEvent&) {
            if (c->data()) send(F::BEGIN_SHOP_BUY, c->data());
        });
    }
    _view->buyHeartBt()->setLabel(S::btBuy());
    _view->buyHeartBt()->addEventListener(platform::UIControl::TRIGGERED, [](platform::DisplayEvent&) {
        if (auto* shop = ShopDatasProxy::proxy()) shop->buyHeart();
    });
    _view->maxLab()->setText(S::max());
    _view->earnBt()->setLabel(S::btEarn());
    _view->earnBt()->addEventListener(platform::UIControl::TRIGGERED, [me](platform::DisplayEvent&) {
        if (auto s = me()) s->onEarnBtClick();
    });
    _view->failLab()->setText(S::tipsShopInternet());
}

std::vector<std::string> ShopDialogMediator::listNotificationInterests() const {
    return AbstractDialogMediator::listNotificationInterests();
}

// The result arrives later as GET_SHOP_VO_SUCCESS or GET_SHOP_VO_FAULT. With no shop data there
// would be no answer to end the wait, so the failure is shown at once.
void ShopDialogMediator::requestShopVo() {
    if (auto* shop = ShopDatasProxy::proxy()) {
        shop->getShopVo();
    } else {
        DebugMediator::error("ShopDialogMediator: no shop data");
        loadFailed();
    }
}

// Resets the dialog to its waiting state. The hiding has to come before the request, because
// requestShopVo can fail immediately and its failure text would otherwise be hidden again.
void ShopDialogMediator::prepareShow() {
    _isDataLoaded = false;
    _waitEarnAd = false;
    showWaitMc(true);
    _view->earnWait()->setVisible(false);
    _view->failLab()->setVisible(false);
    if (_view->cueRowsView()) _view->cueRowsView()->setVisible(false);
    _view->items()->setVisible(false);
    _view->earnGroup()->setVisible(false);
    showShopTxtInfo();
    auto* config = ConfigProxy::proxy();
    // Outside the PC edition a player who is not logged in is sent to log in first; LOGIN_SUCCESS
    // then makes the request.
    if (CC::IS_PC_VER() || (config && config->isLogin()))
        requestShopVo();
    else
        send(F::MOBILE_LOGIN);
    send(F::TIMEMODE_PAUSE);
    AbstractDialogMediator::prepareShow();
}

// Undoes the TIMEMODE_PAUSE of prepareShow and saves the auto-fix choices, through the Env hook if
// one is set, else through the cue inventory.
void ShopDialogMediator::unShowNow() {
    send(F::TIMEMODE_RESUME);
    if (_env.saveSetAutoFixVals)
        _env.saveSetAutoFixVals();
    else if (auto* inventory = CueDatasProxy::proxy())
        inventory->saveSetAutoFixVals();
    AbstractDialogMediator::unShowNow();
}

void ShopDialogMediator::showHeartState() {
    auto* p = PlayerProxy::proxy();
    // With no player the heart count is treated as full, which hides the buy button.
    const bool max = p ? p->isMaxHeart() : true;
    _view->buyHeartBt()->setVisible(!max);
    _view->maxLab()->setVisible(max);
}

// Balances whose proxy or player is missing show as 0. Called on opening, once the data is in and
// on each balance notification.
void ShopDialogMediator::showShopTxtInfo() {
    auto* p = PlayerProxy::proxy();
    auto self = p ? p->self() : nullptr;
    _view->diamondsVal()->setVal(p ? p->getDiamonds() : 0);
    _view->coinsVal()->setVal(self ? self->coin : 0);
    _view->heartsVal()->setVal(self ? self->heart : 0);
    auto* aims = AimToolsProxy::proxy();
    _view->aimsVal()->setVal(aims ? aims->getAimToolsCountByType(0) : 0);
    showHeartState();
}

// Works out the percentage saved per aim tool against buying them singly. The result has one entry
// per input item, 0 meaning no badge, so showItems can use the same index for both lists.
std::vector<int> ShopDialogMediator::aimOffVals(const std::vector<std::shared_ptr<ShopItemVo>>& aimTools) {
    std::vector<int> out;
    double reference = AIM_REFERENCE_PRICE;
    for (const auto& item : aimTools) {
        if (!item) {
            out.push_back(0);
            continue;
        }
        if (item->productId == ShopDatasProxy::SINGLE_AIM_TOOL_ID) {
            // The single tool sets the reference for the items after it; those before it are
            // measured against AIM_REFERENCE_PRICE.
            reference = item->priceD;
            out.push_back(0);
            continue;
        }
        // No badge without a positive amount and reference, and none for another kind of tool or
        // one sold for gold alone: the ratio would be meaningless there.
        if (item->value <= 0 || reference <= 0 || item->type != 4 || item->priceD <= 0) {
            out.push_back(0);
            continue;
        }
        // With a reference of 10, a pack of 5 for 40 costs 8 each, so (10 - 8) / 10 * 100 gives
        // 20. The cast drops the fraction, and a pack dearer than the reference comes out
        // negative, which showItems leaves without a badge.
        const double off = (reference - double(item->priceD) / item->value) / reference * 100;
        out.push_back(static_cast<int>(off));
    }
    return out;
}

void ShopDialogMediator::loadFailed() {
    showWaitMc(false);
    _view->failLab()->setVisible(true);
    _view->items()->setVisible(false);
    if (_view->cueRowsView()) _view->cueRowsView()->setVisible(false);
    _view->earnGroup()->setVisible(false);
}

// Stores the loaded lists before a tab is selected, since showItems reads them from the members. A
// null vo counts as a failed load.
void ShopDialogMediator::initShopVo(const std::shared_ptr<ShopWithCuesVo>& vo) {
    _isDataLoaded = true;
    if (!vo) {
        loadFailed();
        return;
    }
    _view->failLab()->setVisible(false);
    showShopTxtInfo();
    auto* shop = ShopDatasProxy::proxy();
    _shopDiamondItems = shop ? shop->shopDiamondItems() : std::vector<std::shared_ptr<ShopItemVo>>{};
    _shopGoldenCoinItems = vo->goldenCoins;
    _shopAimToolItems = vo->aimTools;
    _aimOffVal = aimOffVals(_shopAimToolItems);
    if (auto* rows = _view->cueRows()) rows->setCues(vo->cues);
    showWaitMc(false);
    _view->items()->setVisible(true);
    auto* wall = OfferWallProxy::proxy();
    _view->earnGroup()->setVisible(wall && wall->hasOfferWall());
    // A request to open on diamonds falls back to coins, type 2, where diamonds are not sold; that
    // is index 0 of _tabTypes.
    if (!(shop && shop->isSupportBuyDiamonds()) && _initShopType == 1) _initShopType = 2;
    int index = -1;
    for (size_t i = 0; i < _tabTypes.size(); ++i)
        if (_tabTypes[i] == _initShopType) index = static_cast<int>(i);
    if (index >= 0)
        selectTab(index);
    else
        showItems(2);
    send(F::GET_OFFERWALL_AWARD);
    send(F::TRIALPAY_WALL_COLLECT);
    showHeartState();
}

// Moves the bar with its CHANGE listener muted, then fills the items itself, so they are filled
// exactly once whether or not the bar reports a change.
void ShopDialogMediator::selectTab(int index) {
    _selecting = true;
    _view->tabBar()->setSelectedIndex(index);
    _selecting = false;
    showItems(tabType(index));
}

void ShopDialogMediator::showItems(int type) {
    _shownType = type;
    auto* cueView = _view->cueRowsView();
    // Cues are not drawn in the shared cells; their own view was filled in initShopVo and only
    // needs to be shown.
    if (type == 7) {
        if (cueView) cueView->setVisible(true);
        _view->items()->setVisible(false);
        return;
    }
    // Types other than 1 and 4 fall to the coin list. The reference avoids copying the vector.
    const auto& list = type == 1 ? _shopDiamondItems : type == 4 ? _shopAimToolItems : _shopGoldenCoinItems;
    auto* shop = ShopDatasProxy::proxy();
    const auto& cells = _view->items()->itemsVec();
    for (size_t i = 0; i < cells.size(); ++i) {
        auto& cell = cells[i];
        // Cells without an item are hidden: 4 items in 6 cells hide the last two. A null entry
        // hides its own cell without moving the others, so the index still fits _aimOffVal.
        if (i >= list.size() || !list[i]) {
            cell->setVisible(false);
            continue;
        }
        std::optional<std::string> payVal;
        // Only diamond packs ask for a store price text; other items pass none.
        if (list[i]->type == 1 && shop) payVal = shop->getIapPayValByProductId(list[i]->productId);
        cell->setData(list[i], payVal);
        // Cells are reused between tabs, so a badge left from the aim tools must be cleared before
        // a new one is set.
        cell->hideOff();
        if (type == 4 && i < _aimOffVal.size() && _aimOffVal[i] > 0) cell->showOff(_aimOffVal[i]);
        cell->setVisible(true);
    }
    _view->items()->setVisible(true);
    if (cueView) cueView->setVisible(false);
}

void ShopDialogMediator::onEarnBtClick() {
    // Further presses are ignored until endEarnWait, so one wait opens one wall.
    if (_waitEarnAd) return;
    _waitEarnAd = true;
    _view->earnWait()->setVisible(true);
    if (CC::IS_MOBILE_VER()) {
        bool shown = false;
        if (_env.showOfferWall) {
            shown = _env.showOfferWall(OFFER_WALL_POSITION);
        } else if (auto* wall = OfferWallProxy::proxy(); wall && wall->hasOfferWall()) {
            // the wall answers with SHOWED_OFFERWALL, which ends the wait
            wall->showOfferWall(OFFER_WALL_POSITION);
            shown = true;
        }
        // Nothing was opened, so no notification would come to end the wait; it has to end here or
        // the button would stay dead.
        if (!shown) {
            DebugMediator::error("ShopDialogMediator: the offer wall is not available");
            endEarnWait();
        }
        return;
    }
    auto& f = VarevedGameFacade::getInstance();
    // The web wall is opened by a registered command. Without one the notification would go
    // unanswered, so the wait is ended instead.
    if (!f.hasCommand(F::TRIALPAY_WALL_SHOW)) {
        DebugMediator::error("ShopDialogMediator: the web offer wall is not available");
        endEarnWait();
        return;
    }
    send(F::TRIALPAY_WALL_SHOW);
}

void ShopDialogMediator::endEarnWait() {
    _waitEarnAd = false;
    _view->earnWait()->setVisible(false);
}

// Sorts the notifications into balance updates, the end of the offer wall wait, purchase start and
// finish, login and shop data results, and cue changes; the rest go to the base class.
void ShopDialogMediator::handleNotification(const platform::mvc::Notification& note) {
    const std::string& n = note.name();
    if (n == F::UPDATE_AIM_TOOLS_VIEW || n == F::UPDATE_SELF_COIN || n == F::UPDATE_SELF_DIAMONDS ||
        n == F::UPDATE_SELF_INFO) {
        showShopTxtInfo();
    } else if (n == F::SHOWED_OFFERWALL || n == F::TRIALPAY_WALL_SUCCESS || n == F::TRIALPAY_WALL_FAULT) {
        endEarnWait();
    } else if (n == F::START_IAP_PURCHASE || n == F::FACEBOOK_BUY_START) {
        showWaitMc(true);
    } else if (n == F::IAP_PURCHASE_FINISH || n == F::FACEBOOK_BUY_SUCCESS || n == F::FACEBOOK_BUY_FAULT) {
        showWaitMc(false);
    } else if (n == F::LOGIN_SUCCESS) {
        // Data already loaded in this showing is not requested again on a later login.
        if (!_isDataLoaded) requestShopVo();
    } else if (n == F::LOGIN_FAIL || n == F::LOGIN_CANCEL || n == F::GET_SHOP_VO_FAULT) {
        loadFailed();
    } else if (n == F::GET_SHOP_VO_SUCCESS) {
        auto* vo = note.bodyAs<std::shared_ptr<ShopWithCuesVo>>();
        // A body of another type gives a null pointer, which initShopVo shows as a failed load.
        initShopVo(vo ? *vo : nullptr);
    } else if (n == F::CUE_BUY_IN_SHOP_SUCCESS) {
        // The body is the cue's id as a string; a body of another type or a view without cue rows
        // is ignored.
        if (auto* id = note.bodyAs<std::string>(); id && _view->cueRows()) _view->cueRows()->cueBought(*id);
    } else if (n == F::CUE_FIX_IN_SHOP_SUCCESS) {
        if (auto* id = note.bodyAs<std::string>(); id && _view->cueRows()) _view->cueRows()->cueFixed(*id);
    } else {
        AbstractDialogMediator::handleNotification(note);
    }
}

}  // namespace billiard
