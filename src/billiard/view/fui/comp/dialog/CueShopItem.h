#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "billiard/model/data/server/CueShopItemVo.h"
#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/UserValComp.h"
#include "billiard/view/fui/WaitComp.h"
#include "billiard/view/fui/comp/dialog/CueValComp.h"
#include "platform/ui/Button.h"
#include "platform/ui/Check.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

class CueDatasProxy;

// One cue with its ratings, charges, repair price and the buttons that act on it, in shop mode
// (every cue on sale) or choice mode (the owned cues of the cue-choice dialog).
class CueShopItem : public platform::LayoutGroup {
  public:
    static constexpr double WIDTH = 390, HEIGHT = 102;
    static constexpr double BT_WIDTH = 94, BT_HEIGHT = 37;
    static constexpr double STRIP_WIDTH = 220, STRIP_HEIGHT = 20;

    // Where the row takes its pictures and sends its requests; unset entries use the registered
    // picture provider, the game's facade and the registered cue inventory.
    struct Env {
        std::function<std::shared_ptr<platform::Sprite>(const std::string& id)> getCueSprite;
        std::function<void(const std::shared_ptr<platform::Sprite>&)> releaseCueSprite;
        std::function<void(const std::string& name, std::any body)> send;
        std::function<CueDatasProxy*()> cues;
    };

    explicit CueShopItem(bool inShop);
    CueShopItem(bool inShop, Env env);
    ~CueShopItem() override;

    // Fills the row: record r, charges left (-1: not owned), the selected cue and whether
    // automatic repair is (wanted) on.
    void setCueShopItemVo(const CueShopItemVo& r, int leftCount, const std::string& selectedId, bool autoFix);
    void setFixedInShop(const std::string& id);
    void setBuyedInShop(const std::string& id);
    void setSelectedInShop(const std::string& id);
    void releaseCueObj();

    // The repair price of a filled row: the full price when not owned, else a tenth of it for
    // every whole ten charges used.
    static int fixPrice(const CueShopItemVo& r, int leftCount);

    bool inShop() const { return _inShop; }
    bool filled() const { return _filled; }
    const CueShopItemVo& record() const { return _record; }
    int leftCount() const { return _left; }
    int fixVal() const { return _fixVal; }

    CueValComp* powComp() const { return _pow.get(); }
    CueValComp* aimComp() const { return _aim.get(); }
    CueValComp* spinComp() const { return _spin.get(); }
    platform::Label* chargeTitle() const { return _chargeTitle.get(); }
    platform::Label* chargeLabel() const { return _chargeLab.get(); }
    platform::Label* fixTitle() const { return _fixTitle.get(); }
    UserValComp* fixDiamondVal() const { return _fixD.get(); }
    UserValComp* fixCoinVal() const { return _fixG.get(); }
    platform::Check* autoFixCheck() const { return _check.get(); }
    platform::Button* fixBt() const { return _fixBt.get(); }
    platform::Button* buyDiamondBt() const { return _buyDBt.get(); }
    platform::Button* buyCoinBt() const { return _buyGBt.get(); }
    platform::Button* choiceBt() const { return _choiceBt.get(); }
    platform::Label* mark() const { return _mark.get(); }
    WaitComp* spinner() const { return _wait.get(); }
    platform::Sprite* cueStrip() const { return _strip.get(); }
    const std::shared_ptr<platform::Sprite>& cueSprite() const { return _cueSpr; }

  private:
    void send(const std::string& name, std::any body) const;
    CueDatasProxy* cues() const;
    void onChoice();
    void onFix();
    void onBuy();
    void onCheck();

    bool _inShop;
    Env _env;
    bool _filled = false;
    bool _filling = false;
    CueShopItemVo _record;
    int _left = -1;
    int _fixVal = 0;

    std::unique_ptr<TextBgCont> _bg;
    std::shared_ptr<CueValComp> _pow, _aim, _spin;
    std::shared_ptr<platform::Label> _chargeTitle, _chargeLab, _fixTitle, _mark;
    std::shared_ptr<UserValComp> _fixD, _fixG;
    std::shared_ptr<platform::Check> _check;
    std::shared_ptr<platform::Button> _fixBt, _buyDBt, _buyGBt, _choiceBt;
    std::shared_ptr<WaitComp> _wait;
    std::shared_ptr<platform::Sprite> _strip, _cueSpr;
};

}  // namespace billiard
