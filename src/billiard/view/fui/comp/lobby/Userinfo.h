#pragma once

#include <memory>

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
// and aim tools. The player-panel filler writes it through the getters named below.
class Userinfo : public common::AbstractComponent {
  public:
    static constexpr const char* LAYOUT = "userInfo";
    static constexpr float PICTURE_SIZE = 50;  // design units
    static constexpr float PROGRESS_SCALE = 0.325f;

    explicit Userinfo(LobbyServicesPtr services = LobbyServices::game());

    platform::DisplayContainer* userPhotoSpr() const { return _comps->getDispCont("grpUserPhoto"); }
    platform::Label* usernameLab() const { return _comps->getLab("labUsername"); }
    platform::Label* lvlLab() const { return _comps->getLab("labUserLvl"); }
    platform::DisplayObject* grpUserLvl() const { return _comps->getDispObj("grpUserLvl"); }
    platform::ProgressBar* expBar() const { return _expBar.get(); }
    platform::ProgressBar* progressBar() const { return _expBar.get(); }
    platform::Button* addAimsBt() const { return _comps->getButton("butAddAims"); }

    // The aim-tool display, built at design scale: it replaces what the layout's "grpAims"
    // shows and is scaled 0.57 on pads, 0.7 on phones. Null until one is given.
    void setAimsView(std::shared_ptr<platform::DisplayObject> view);
    platform::DisplayObject* aims() const { return _aims.get(); }
    // Whether the picture is clipped by its mask.
    bool pictureMasked() const;

  private:
    void setUpPicture();
    void onPhotoTouch(platform::TouchEvent& e);

    LobbyServicesPtr _services;
    std::shared_ptr<platform::ProgressBar> _expBar;
    std::shared_ptr<platform::DisplayObject> _aims;
};

}  // namespace billiard
