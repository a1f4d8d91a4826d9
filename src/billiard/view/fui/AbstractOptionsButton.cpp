/*
 * Builds the two skin names from one short name: "Help" would give "btHelpNormal0000" and
 * "btHelpDown0000", both looked up as pool images.
 */
#include "billiard/view/fui/AbstractOptionsButton.h"

#include "common/fui/utils/ImagePool.h"

namespace billiard {

AbstractOptionsButton::AbstractOptionsButton(const std::string& name) {
    setDefaultSkin(common::ImagePool::getImageByTextureName("bt" + name + "Normal0000"));
    setDownSkin(common::ImagePool::getImageByTextureName("bt" + name + "Down0000"));
}

}  // namespace billiard
