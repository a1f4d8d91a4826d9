#pragma once

#include <memory>

#include "billiard/utils/IUserInfoPanel.h"
#include "billiard/view/fui/NewTagComp.h"
#include "billiard/view/fui/UserValComp.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// Another player in the detail dialog: masked picture over the default one, the name on a text
// background, the account type line, the level badge and the coin value box. Built in code.
class UserInfoOppoDialog : public platform::LayoutGroup, public IUserInfoPanel {
  public:
    // Design size of the panel and of the picture inside it.
    static constexpr float WIDTH = 440, HEIGHT = 140, PICTURE = 50, PICTURE_SCALE = 1.9f;

    UserInfoOppoDialog();
    ~UserInfoOppoDialog() override;

    // Name "", coins "0", no picture, level text "Lv.0", no account type.
    void clear();
    UserValComp* coinVal() const { return _coinVal.get(); }
    platform::DisplayContainer* picture() const { return _pic.get(); }

    platform::DisplayContainer* userPhotoSpr() override { return _photo.get(); }
    platform::Label* usernameLab() override { return _name->label(); }
    platform::Label* userTypeLab() override { return _userType.get(); }
    platform::Label* lvlLab() override { return _lvl->lvlLab(); }
    platform::DisplayObject* grpUserLvl() override { return _lvl.get(); }
    platform::Label* coinLab() override { return _coinVal ? _coinVal->label() : nullptr; }

  protected:
    std::shared_ptr<UserValComp> _coinVal;

  private:
    std::shared_ptr<platform::DisplayContainer> _pic, _defPic, _photo;
    std::unique_ptr<WithBgLabel> _name;
    std::shared_ptr<platform::Label> _userType;
    std::shared_ptr<UserLvlComp> _lvl;
};

}  // namespace billiard
