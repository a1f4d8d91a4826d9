/*
 * Assembles the panel once, in the constructor, from a layout looked up by name, then hands out
 * raw pointers to the parts it found there. Parts the layout lacks are left null, so callers of
 * the accessors have to allow for that. The username label is the exception: it comes from
 * outside, or is made on first request.
 */
#include "billiard/view/fui/comp/game/UserinfoSimple.h"

#include "billiard/utils/DebugMediator.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "platform/display/DisplayContainer.h"

namespace billiard {

using common::FUIUtils;

UserinfoSimple::UserinfoSimple(const nlohmann::json* props) {
    setName("userinfoSimple");
    _sprite = std::dynamic_pointer_cast<platform::DisplayContainer>(common::A::getUISprite(LAYOUT));
    if (!_sprite) {
        DebugMediator::error(std::string("UserinfoSimple: no layout ") + LAYOUT + ", the panel stays empty");
        // An empty sprite stands in, so the child and part lookups below still have an object to
        // work on.
        _sprite = std::make_shared<platform::Sprite>();
    }
    addChild(_sprite);
    _comps = FUIUtils::getUiKitComps(_sprite);
    if (auto* def = _comps->getDispCont("grpDefPic"))
        def->addChild(common::ImagePool::getImageByTextureName("imgPicDefault0000"));
    if (auto* pic = _comps->getDispCont("grpUserPic"))
        pic->setMask(common::ImagePool::getImageByTextureName("imgPicMask0000"));
    _userPhoto = _comps->getDispCont("grpUserPhoto");
    _grpUserLvl = _comps->getDispObj("grpUserLvl");
    _picRoot = _comps->getDispObj("grpPicRoot");
    _lvlLab = _comps->getLab("labUserLvl");
    if (_grpUserLvl) _grpUserLvl->setTouchable(false);
    if (props) FUIUtils::setProperties(this, props);
}

UserinfoSimple::~UserinfoSimple() = default;

void UserinfoSimple::setUsernameLab(std::shared_ptr<platform::Label> label) {
    _usernameLab = std::move(label);
}

platform::Label* UserinfoSimple::usernameLab() {
    // Held here, so the returned pointer lasts at least until setUsernameLab replaces the label.
    if (!_usernameLab) _usernameLab = FUIUtils::genLabelWithStyleName("LABEL_SEAT_USERNAME_LEFT");
    return _usernameLab.get();
}

}  // namespace billiard
