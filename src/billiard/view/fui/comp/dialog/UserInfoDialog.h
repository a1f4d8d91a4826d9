#pragma once

#include <functional>
#include <memory>
#include <string>

#include "billiard/utils/IUserInfoPanel.h"
#include "common/fui/utils/UiKitComps.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// One player of the start and result dialogs: picture, name, level, coin value, crown and the
// win or loss stamp, built from the layout "UserInfoDialog". A refused layout leaves the panel
// empty (built() false) with an error line; a missing child is skipped by every operation.
class UserInfoDialog : public platform::LayoutGroup, public IUserInfoPanel {
  public:
    static constexpr const char* LAYOUT = "UserInfoDialog";
    // Design size of the panel; the pictures inside are 50 x 50 layout units.
    static constexpr float WIDTH = 185, HEIGHT = 228, PICTURE = 50;

    explicit UserInfoDialog(std::function<void(const std::string&)> logError = {});
    ~UserInfoDialog() override;

    bool built() const { return _sprite != nullptr; }

    // Hides the coin value, the level badge, the crown and both stamps.
    void reset();
    void showWin();
    void showLost();
    void showCoinVal();
    void setCoinVal(const std::string& text);
    void showLvl();
    void hideUserLvl();
    // Detaches a named child of the layout.
    void removeItem(const std::string& name);
    // Shows this label in place of the layout's name label.
    void setUsernameLab(std::shared_ptr<platform::Label> label);
    // A tap on the panel runs the handler (none: taps do nothing).
    void setTapHandler(std::function<void()> onTap) { _onTap = std::move(onTap); }

    // What the panel shows, for the dialogs and their checks.
    bool winShown() const;
    bool lostShown() const;
    bool crownShown() const;
    bool coinValShown() const;
    bool lvlShown() const;
    std::string coinValText() const;
    platform::DisplayObject* crown() const { return _crown; }
    platform::DisplayObject* winStamp() const { return _win; }
    platform::DisplayObject* lostStamp() const { return _lost; }
    platform::DisplayObject* coinBox() const { return _coin; }

    // IUserInfoPanel
    platform::DisplayContainer* userPhotoSpr() override { return _photo; }
    platform::Label* usernameLab() override;
    platform::Label* lvlLab() override { return _lvlLab; }
    platform::DisplayObject* grpUserLvl() override { return _lvl; }

  private:
    void error(const std::string& line) const;
    void onTouch(platform::DisplayEvent& e);
    void centreCoin();

    std::function<void(const std::string&)> _logError;
    std::function<void()> _onTap;
    platform::DisplayContainerPtr _sprite;
    std::shared_ptr<common::UiKitComps> _comps;
    platform::DisplayContainer* _photo = nullptr;
    platform::DisplayObject *_crown = nullptr, *_win = nullptr, *_lost = nullptr, *_coin = nullptr,
                            *_lvl = nullptr;
    platform::Label *_nameLab = nullptr, *_lvlLab = nullptr, *_coinLab = nullptr;
    std::shared_ptr<platform::Label> _nameSubstitute;
};

using UserInfoDialogPtr = std::shared_ptr<UserInfoDialog>;

}  // namespace billiard
