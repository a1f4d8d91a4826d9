#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "billiard/model/data/server/ShopItemVo.h"
#include "billiard/model/data/server/ShopWithCuesVo.h"
#include "billiard/view/dialog/AbstractDialogMediator.h"
#include "billiard/view/fui/dialog/UdShop.h"

namespace billiard {

// The shop: loads the shop record each time it opens, shows coin packs, aim-tool packs with their
// discounts, cues and, where diamonds can be bought, diamond packs; every purchase starts with
// "BEGIN_SHOP_BUY". The balances follow the player record.
class ShopDialogMediator : public AbstractDialogMediator {
  public:
    static constexpr const char* NAME = "ShopDialogMediator";
    static constexpr const char* _VIEW_CLASS = "DialogShop";
    static constexpr const char* OFFER_WALL_POSITION = "shopOfferWall";
    // The reference price of one aim tool, in diamonds, until the single aim tool gives its own.
    static constexpr int AIM_REFERENCE_PRICE = 10;

    // What the dialog reaches outside the shop data; empty fields take the game's own.
    struct Env {
        // The cue tab's rows; the cue inventory's shop rows when empty.
        std::function<std::shared_ptr<ShopCueRows>()> cueRows;
        // The mobile offer wall at a position; false when it cannot show (the wait ends then).
        std::function<bool(const std::string&)> showOfferWall;
        // Applies the automatic-repair switches changed in the cue rows; the inventory's when empty.
        std::function<void()> saveSetAutoFixVals;
    };

    static std::shared_ptr<ShopDialogMediator> mediator();
    static std::shared_ptr<ShopDialogMediator> create(Env env = {});

    void setData(int type) { _initShopType = type; }
    void prepareShow() override;
    void unShowNow() override;
    std::vector<std::string> listNotificationInterests() const override;
    void handleNotification(const platform::mvc::Notification& note) override;

    // The discount percent of each aim-tool item, by list position.
    static std::vector<int> aimOffVals(const std::vector<std::shared_ptr<ShopItemVo>>& aimTools);
    // Tab index to shop item type.
    static int tabType(int index);

    UdShop* view() const { return _view.get(); }
    int initShopType() const { return _initShopType; }
    bool isDataLoaded() const { return _isDataLoaded; }
    bool waitEarnAd() const { return _waitEarnAd; }
    const std::vector<int>& aimOffVal() const { return _aimOffVal; }
    int shownType() const { return _shownType; }
    void onEarnBtClick();
    void showItems(int type);
    void selectTab(int index);

  protected:
    explicit ShopDialogMediator(Env env);
    void viewInited() override;

  private:
    void showShopTxtInfo();
    void showHeartState();
    void initShopVo(const std::shared_ptr<ShopWithCuesVo>& vo);
    void loadFailed();
    void endEarnWait();
    void requestShopVo();

    Env _env;
    std::shared_ptr<UdShop> _view;
    std::vector<int> _tabTypes;
    int _initShopType = 2;
    int _shownType = 0;
    bool _isDataLoaded = false;
    bool _waitEarnAd = false;
    bool _selecting = false;
    std::vector<int> _aimOffVal;
    std::vector<std::shared_ptr<ShopItemVo>> _shopDiamondItems, _shopGoldenCoinItems, _shopAimToolItems;
};

}  // namespace billiard
