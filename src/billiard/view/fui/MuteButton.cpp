/*
 * Gives the toggle its two skins: btMuteOff0000 while unselected and btMuteOn0000 while selected.
 */
#include "billiard/view/fui/MuteButton.h"

#include "common/fui/utils/ImagePool.h"

namespace billiard {

MuteButton::MuteButton() {
    setDefaultSkin(common::ImagePool::getImageByTextureName("btMuteOff0000"));
    setDefaultSelectedSkin(common::ImagePool::getImageByTextureName("btMuteOn0000"));
}

}  // namespace billiard
