#pragma once

#include <memory>
#include <optional>
#include <string>

#include "billiard/model/data/server/ShopItemVo.h"
#include "platform/display/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// One cell of the shop grid: the item type's icon, the amount, the buy button and the discount
// badge. It keeps the item it shows; the dialog listens to its button.
class ShopItem : public platform::LayoutGroup {
  public:
    static constexpr double WIDTH = 124, HEIGHT = 150;

    ShopItem();
    // payVal: a diamond pack's price text as the store reports it.
    void setData(std::shared_ptr<ShopItemVo> item, const std::optional<std::string>& payVal = std::nullopt);
    const std::shared_ptr<ShopItemVo>& data() const { return _item; }
    void showOff(int percent);
    void hideOff();

    // The buy button's text: a pack's price (in the PC edition in the player's currency when its
    // code and factor are known, else "USD" and the price), a diamond price, or buyText.
    static std::string buyLabel(const ShopItemVo& item, const std::optional<std::string>& payVal, bool isPc,
                                const std::string& currency, double exchange, const std::string& buyText);
    // The number in a price text ("$1.99" gives 1.99); none when it holds none.
    static std::optional<double> priceNumber(const std::string& text);

    platform::Image* icon() const { return _icon.get(); }
    platform::Label* valueLab() const { return _valueLab.get(); }
    platform::Button* buyBt() const { return _buyBt.get(); }
    platform::Image* buyIcon() const { return _buyIcon.get(); }
    platform::LayoutGroup* offTag() const { return _offTag.get(); }
    platform::Label* offLab() const { return _offLab.get(); }

  private:
    std::shared_ptr<ShopItemVo> _item;
    std::shared_ptr<platform::Image> _icon;
    std::shared_ptr<platform::Label> _valueLab;
    std::shared_ptr<platform::Button> _buyBt;
    std::shared_ptr<platform::Image> _buyIcon;
    std::shared_ptr<platform::LayoutGroup> _offTag;
    std::shared_ptr<platform::Label> _offLab;
};

}  // namespace billiard
