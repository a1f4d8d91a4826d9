/*
 * Builds the detail panel in code, with fixed design positions multiplied by the factor where
 * sizes are set directly. The constructor creates every child once and ends in clear(); callers
 * then fill the labels and the photo container through the accessors, and call clear() again to
 * empty the panel for another player.
 */
#include "billiard/view/fui/comp/dialog/UserInfoOppoDialog.h"

#include "billiard/configs/S.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "platform/display/Texture.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UserInfoOppoDialog::UserInfoOppoDialog() {
    setName("userInfoOppoDialog");
    const float f = static_cast<float>(FUIUtils::factor());
    setLayout(std::make_shared<platform::AnchorLayout>());
    setSize(WIDTH * f, HEIGHT * f);

    // The picture frame: the default picture under the photo, both clipped by the mask.
    _pic = std::make_shared<platform::DisplayContainer>();
    _pic->setName("grpUserPic");
    _defPic = std::make_shared<platform::DisplayContainer>();
    _defPic->setName("grpDefPic");
    auto def = common::ImagePool::getImageByTextureName("imgPicDefault0000");
    // Scaled to 50 units here and enlarged with the whole picture by 1.9 below, giving 95, the
    // size of the frame.
    if (def->texture()) def->setScale(PICTURE * f / def->texture()->width());
    _defPic->addChild(def);
    _photo = std::make_shared<platform::DisplayContainer>();
    _photo->setName("userPhotoSpr");
    _pic->addChild(_defPic);
    _pic->addChild(_photo);
    auto mask = common::ImagePool::getImageByTextureName("imgPicMask0000");
    if (mask->texture()) {
        mask->setScale(PICTURE * f / mask->texture()->width());
        _pic->setMask(mask);
    }
    _pic->setScale(PICTURE_SCALE);
    auto frame = FUIUtils::genAnchorLayoutGroup();
    frame->setSize(PICTURE * PICTURE_SCALE * f, PICTURE * PICTURE_SCALE * f);
    json fp = {{"l", 20}, {"t", 18}};
    FUIUtils::setProperties(frame.get(), &fp);
    frame->addChild(_pic);
    addChild(frame);

    json name = {{"l", 134}, {"t", 14}};
    _name = std::make_unique<WithBgLabel>("LABEL_REGULAR_LEFT_BOLD", 286, 34, &name);
    addChild(_name->view());
    json type = {{"l", 140}, {"t", 56}};
    _userType = FUIUtils::genLabel(&type, std::string("LABEL_LEFT_SMALL"));
    addChild(_userType);
    // The picture reaches down to 18 + 95 = 113, so the badge at 108 overlaps its lower edge by 5
    // units; it is added later to lie on top.
    json lvl = {{"l", 20}, {"t", 108}};
    _lvl = std::make_shared<UserLvlComp>(&lvl);
    addChild(_lvl);
    json coin = {{"l", 134}, {"t", 88}};
    _coinVal = std::make_shared<UserValComp>(UserValComp::COIN, true, 170, 34, &coin);
    _coinVal->setName("coinVal");
    addChild(_coinVal);
    // Must come last: clear() uses the name, photo, level and type members without null tests.
    clear();
}

UserInfoOppoDialog::~UserInfoOppoDialog() = default;

void UserInfoOppoDialog::clear() {
    _name->label()->setText("");
    // Tested because the member is protected and a subclass can drop it; coinLab() makes the same
    // test.
    if (_coinVal) _coinVal->label()->setText("0");
    // Only the photo goes, so the default picture beneath shows again.
    _photo->removeChildren();
    _lvl->lvlLab()->setText(S::levelPrefix() + "0");
    _userType->setText("");
}

}  // namespace billiard
