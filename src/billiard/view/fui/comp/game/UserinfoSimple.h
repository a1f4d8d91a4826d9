#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "billiard/utils/IUserInfoPanel.h"
#include "common/fui/utils/UiKitComps.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The small player panel of the replay scene: picture on its background and the level tag,
// built from the layout "UserInfoSimple". The name lives outside the panel: the scene attaches
// its own label, or the panel keeps a detached one that is never shown.
class UserinfoSimple : public platform::LayoutGroup, public IUserInfoPanel {
  public:
    static constexpr const char* LAYOUT = "UserInfoSimple";

    // props: short-key properties applied after the panel is built (FUIUtils::setProperties).
    explicit UserinfoSimple(const nlohmann::json* props = nullptr);
    ~UserinfoSimple() override;

    void setUsernameLab(std::shared_ptr<platform::Label> label);

    // IUserInfoPanel.
    platform::DisplayContainer* userPhotoSpr() override { return _userPhoto; }
    platform::Label* usernameLab() override;
    platform::Label* lvlLab() override { return _lvlLab; }
    platform::DisplayObject* grpUserLvl() override { return _grpUserLvl; }

    const std::shared_ptr<common::UiKitComps>& comps() const { return _comps; }
    // The picture with its background: what a tap on the panel must end inside.
    platform::DisplayObject* picRoot() const { return _picRoot; }

  private:
    std::shared_ptr<platform::DisplayContainer> _sprite;
    std::shared_ptr<common::UiKitComps> _comps;
    platform::DisplayContainer* _userPhoto = nullptr;
    platform::DisplayObject* _grpUserLvl = nullptr;
    platform::DisplayObject* _picRoot = nullptr;
    platform::Label* _lvlLab = nullptr;
    std::shared_ptr<platform::Label> _usernameLab;
};

}  // namespace billiard
