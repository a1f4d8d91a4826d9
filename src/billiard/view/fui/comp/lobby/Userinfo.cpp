/*
 * Builds the lobby's player box from a named layout and turns taps on it into calls to the lobby
 * services. The constructor loads the layout, adopts its sprite, then hangs an experience bar and
 * an aim display in groups it finds by name; a group the layout lacks just leaves its part out.
 * The picture frame gets its clipping mask in the same pass. Afterwards a click on the photo asks
 * for the player's details, and the add button asks for the shop.
 */
#include "billiard/view/fui/comp/lobby/Userinfo.h"

#include <cmath>

#include "billiard/utils/DebugMediator.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Touch.h"

namespace billiard {

Userinfo::Userinfo(LobbyServicesPtr services) : _services(std::move(services)) {
    // The tap handlers dereference _services without a null test, so an empty object stands in for
    // a null one; they test only the function they are about to call.
    if (!_services) _services = std::make_shared<LobbyServices>();
    setName("Userinfo");
    auto tree = std::dynamic_pointer_cast<platform::DisplayContainer>(common::A::getUISprite(LAYOUT));
    if (!tree) DebugMediator::error("Userinfo: the layout " + std::string(LAYOUT) + " could not be built");
    initUiKitComps(tree, "Userinfo");
    if (!_sprite) return;
    addChild(_sprite);
    setUpPicture();

    if (auto* progress = _comps->getDispCont("grpProgress")) {
        _expBar = std::make_shared<platform::ProgressBar>();
        _expBar->setName("expBar");
        _expBar->setSize(248, 26);
        _expBar->setValue(0.5f);
        progress->addChild(_expBar);
        // Multiplies the scale the layout already gave the group, so the 248 wide bar shows at 248
        // * 0.325 = 80.6 times that scale.
        progress->setScaleX(progress->scaleX() * PROGRESS_SCALE);
        progress->setScaleY(progress->scaleY() * PROGRESS_SCALE);
    }
    if (auto* holder = _comps->getDispCont("grpAims")) {
        _aims = std::make_shared<Aims>(common::FUIUtils::factor());
        _aims->setScale(common::ScreenUtils::isPad() ? 0.57f : 0.7f);
        holder->addChild(_aims);
    }
    if (auto* add = addAimsBt()) {
        add->addEventListener(platform::UIControl::TRIGGERED, [this](platform::DisplayEvent&) {
            if (_services->showShopDialog) _services->showShopDialog(4, 14);
        });
    }
}

void Userinfo::setUpPicture() {
    if (auto* photo = _comps->getDispCont("grpPhoto")) {
        photo->setTouchable(true);
        photo->addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
            if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onPhotoTouch(*t);
        });
    }
    auto* frame = _comps->getDispCont("grpUserPic");
    if (!frame) return;
    const float f = static_cast<float>(common::FUIUtils::factor());
    // The frame is 50 units, as every panel's; it is shown as large as the picture area.
    if (auto* area = dynamic_cast<platform::UIControl*>(_comps->getDispObj("grpPhoto"))) {
        // NaN means the area has no width set, and the frame then keeps its layout scale.
        // Otherwise, at factor 2, a width of 60 gives 60 / (50 * 2) = 0.6.
        if (!std::isnan(area->explicitWidth())) frame->setScale(area->explicitWidth() / (PICTURE_SIZE * f));
    }
    // The layout carries the mask as a child of the frame; it clips the frame instead of being
    // drawn. A layout without one gets it from the texture.
    std::shared_ptr<platform::DisplayObject> mask;
    if (auto* m = frame->getChildByName("imgPicMask0000")) {
        // Taken out of the child list before it becomes the mask; the returned pointer keeps it
        // alive in between.
        mask = frame->removeChild(m);
    } else if (common::A::getTexture("imgPicMask0000")) {
        const float side = PICTURE_SIZE * f;
        auto img = common::ImagePool::getImageByTextureName("imgPicMask0000");
        img->setWidth(side);
        img->setHeight(side);
        mask = img;
    }
    if (!mask) {
        DebugMediator::error("Userinfo: no picture mask imgPicMask0000; the picture shows unmasked");
        return;
    }
    frame->setMask(mask);
}

bool Userinfo::pictureMasked() const {
    auto* frame = _comps->getDispCont("grpUserPic");
    return frame && frame->mask();
}

void Userinfo::onPhotoTouch(platform::TouchEvent& e) {
    auto* photo = _comps->getDispCont("grpPhoto");
    // A touch that is not a click on the photo does nothing, nor does a click when the services
    // carry no detail function.
    if (common::Gpu2DUtils::checkMouseClick(e, photo) && _services->showOwnDetail) _services->showOwnDetail();
}

}  // namespace billiard
