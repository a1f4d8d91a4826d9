/*
 * Builds both button states from the same icon over different backgrounds; the phone flag picks
 * the pair of backgrounds.
 */
#include "billiard/view/fui/comp/lobby/ButtonMain.h"

#include "common/fui/utils/ImagePool.h"

namespace billiard {

namespace {
platform::DisplayObjectPtr skin(const std::string& bg, const std::string& icon) {
    auto s = std::make_shared<platform::Sprite>();
    auto b = common::ImagePool::getImageByTextureName(bg);
    auto i = common::ImagePool::getImageByTextureName(icon);
    s->addChild(b);
    s->addChild(i);
    // Halving the difference centres the icon: 60 wide on a background of 100 sits at x 20. A
    // larger icon gets a negative offset and overhangs evenly.
    i->setPosition((b->width() - i->width()) / 2, (b->height() - i->height()) / 2);
    return s;
}
}  // namespace

ButtonMain::ButtonMain(const std::string& iconTexture, bool isPhone) : _icon(iconTexture) {
    setName(iconTexture);
    const char* up = isPhone ? "btLobbyPhoneNormal0000" : "btLobbyNormal0000";
    const char* down = isPhone ? "btLobbyPhoneDown0000" : "btLobbyDown0000";
    setDefaultSkin(skin(up, iconTexture));
    setDownSkin(skin(down, iconTexture));
}

}  // namespace billiard
