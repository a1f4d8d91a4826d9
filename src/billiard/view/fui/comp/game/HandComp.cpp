/*
 * Assembles the hand marker entirely in the constructor: the picture goes into an inner sprite
 * that cancels the container's flip, and the inner sprite goes into this one. Device placement is
 * set on the picture alone, so it stays separate from the flip correction.
 */
#include "billiard/view/fui/comp/game/HandComp.h"

#include <numbers>

#include "billiard/model/ModelLog.h"
#include "common/fui/utils/A.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

namespace billiard {

HandComp::HandComp(bool isPad, double scale) : _inner(std::make_shared<platform::Sprite>()) {
    // Zero, negative and NaN scales fail the comparison and become 1, so the marker cannot vanish
    // or be mirrored by a bad factor.
    const float s = static_cast<float>(scale > 0 ? scale : 1);
    if (auto tex = common::A::getTexture(TEXTURE)) {
        _picture = std::make_shared<platform::Image>(tex);
        _hasPicture = true;
    } else {
        ModelLog::error(std::string("HandComp: no texture ") + TEXTURE + "; a plain marker instead");
        _picture = std::make_shared<platform::Quad>(24, 24, 0xFFFFFF);
    }
    // Turned by pi with x mirrored: the vertical flip of the game container undone.
    _inner->setRotation(static_cast<float>(std::numbers::pi));
    _inner->setScaleX(-1);
    if (isPad) {
        _picture->setScale(s);
        _picture->setPosition(-10 * s, -15 * s);
    } else {
        _picture->setScale(0.8f * s);
        _picture->setRotation(static_cast<float>(std::numbers::pi / 2));
        // The offset uses the full s, not the reduced 0.8 x s: with s = 2 the picture is scaled by
        // 1.6 and placed at (24, -20).
        _picture->setPosition(12 * s, -10 * s);
    }
    _inner->addChild(_picture);
    addChild(_inner);
}

}  // namespace billiard
