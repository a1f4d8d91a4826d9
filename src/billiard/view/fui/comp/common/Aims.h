#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The strip of aim-tool buttons: the stock of each type (0 golden, 1 silver, 2 bronze) and, on a
// tap during the player's own aiming, the golden tool for this shot, or the shop when none is
// left. Only the golden button is placed; the silver and bronze ones keep their counts hidden.
class Aims : public platform::Sprite {
  public:
    static constexpr int GOLDEN = 0, SILVER = 1, BRONZE = 2;
    static constexpr int SHOP_AIM_TOOLS_TAB = 4;
    static constexpr int SHOP_POSITION = 24;

    // What the strip uses of the player's stock, the game and the shop.
    struct Services {
        std::function<int(int type)> stock;  // the local player's count of a type
        std::function<void(int type)> useAimTool;
        std::function<void(int itemType, int position)> showShopDialog;
        // The stock model, the game in progress and the shop opener.
        static Services game();
    };

    // `scale` already holds the screen's 2D scale factor.
    explicit Aims(double scale);
    Aims(double scale, Services services);

    // "0" below 0, "99+" above 99.
    void setAimCount(int type, int count);
    void updateAimCount();
    void setEnable(bool enabled);
    bool isEnable() const { return _enabled; }

    static std::string countText(int count);
    platform::LayoutGroup* button(int type) const;
    platform::Label* countLab(int type) const;
    platform::LayoutGroup* row() const { return _row.get(); }
    // What a tap on a type's button does.
    void tap(int type);

  private:
    std::shared_ptr<platform::LayoutGroup> makeButton(int type);

    double _scale;
    Services _svc;
    bool _enabled = false;
    std::array<std::shared_ptr<platform::LayoutGroup>, 3> _buttons;
    std::array<std::shared_ptr<platform::Label>, 3> _labels;
    std::shared_ptr<platform::LayoutGroup> _row;
};

}  // namespace billiard
