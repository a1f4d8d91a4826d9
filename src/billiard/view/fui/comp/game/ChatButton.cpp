/*
 * Gives the button three pooled pictures as its normal, pressed and hover skins, then applies the
 * caller's properties last, to a button already skinned.
 */
#include "billiard/view/fui/comp/game/ChatButton.h"

#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"

namespace billiard {

ChatButton::ChatButton(const nlohmann::json* properties) {
    setDefaultSkin(common::ImagePool::getImageByTextureName("btChatNormal0000"));
    setDownSkin(common::ImagePool::getImageByTextureName("btChatDown0000"));
    setHoverSkin(common::ImagePool::getImageByTextureName("btChatHover0000"));
    common::FUIUtils::setProperties(this, properties);
}

}  // namespace billiard
