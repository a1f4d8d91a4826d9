#pragma once

#include <memory>

#include "billiard/utils/IUserInfoPanel.h"
#include "billiard/view/fui/comp/common/Aims.h"
#include "billiard/view/fui/comp/lobby/LobbyServices.h"
#include "common/fui/comp/AbstractComponent.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"

namespace platform {
class TouchEvent;
}

namespace billiard {

// The lobby's player box over the layout "userInfo": picture, name, level badge, experience bar
// and aim tools. The player-panel filler writes it through the parts it offers as a panel.
class Userinfo : public common::AbstractComponent, public IUserInfoPanel {
  public:
    static constexpr const char* LAYOUT = "userInfo";
    static constexpr float PICTURE_SIZE = 50;  // design units
    static constexpr float PROGRESS_SCALE = 0.325f;

    explicit Userinfo(LobbyServicesPtr services = LobbyServices::game());

    platform::DisplayContainer* userPhotoSpr() override { return _comps->getDispCont("grpUserPhoto"); }
    platform::Label* usernameLab() override { return _comps->getLab("labUsername"); }
    platform::Label* lvlLab() override { return _comps->getLab("labUserLvl"); }
    platform::DisplayObject* grpUserLvl() override { return _comps->getDispObj("grpUserLvl"); }
    platform::ProgressBar* expBar() override { return _expBar.get(); }
    platform::ProgressBar* progressBar() { return _expBar.get(); }
    platform::Button* addAimsBt() const { return _comps->getButton("butAddAims"); }
    // The aim-tool display in "grpAims"; it takes no taps here. Null without that group.
    Aims* aims() const { return _aims.get(); }
    // Whether the picture is clipped by its mask.
    bool pictureMasked() const;

  private:
    void setUpPicture();
    void onPhotoTouch(platform::TouchEvent& e);

    LobbyServicesPtr _services;
    std::shared_ptr<platform::ProgressBar> _expBar;
    std::shared_ptr<Aims> _aims;
};

}  // namespace billiard
