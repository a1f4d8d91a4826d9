/*
 * Composes a half-turn power dial from a background, an arc and a limit band. The arc and the band
 * each get a mask whose rotation alone decides how much of the picture shows. The constructor has
 * to make both masks before it calls the setters, since these turn them without a null check.
 */
#include "billiard/view/fui/comp/game/PowView.h"

#include <algorithm>
#include <numbers>

#include "common/fui/utils/ImagePool.h"

namespace billiard {

PowView::PowView() : _root(std::make_shared<platform::Sprite>()) {
    setTouchable(false);
    _bg = common::ImagePool::getImageByTextureName("imgCuePowBg");
    _band = common::ImagePool::getImageByTextureName("imgCuePowMaxBg0000");
    _arc = common::ImagePool::getImageByTextureName("imgCuePowColor");
    _root->addChild(_bg);
    _root->addChild(_band);
    _root->addChild(_arc);
    _root->setPivot(ROOT_PIVOT_X, 0);
    _arcMask = maskFor(*_arc);
    _bandMask = maskFor(*_band);
    _arc->setMask(_arcMask);
    _band->setMask(_bandMask);
    addChild(_root);
    setPow(0);
    setMaxPow(_maxPow);
}

std::shared_ptr<platform::Quad> PowView::maskFor(const platform::Image& picture) {
    float w = picture.texture() ? picture.texture()->width() : 0;
    float h = picture.texture() ? picture.texture()->height() : 0;
    auto q = std::make_shared<platform::Quad>(w + 80, h + 20);
    // The pivot on the bottom edge makes the mask turn about the dial's centre line.
    q->setPivot(MASK_PIVOT_X, h + 20);
    q->setPosition(DIAL_CENTRE_X, 0);
    return q;
}

void PowView::setPow(int pow) {
    _pow = std::clamp(pow, 0, _maxPow);
    // Power 75 gives 75 / 150 = 0.5, a turn of -pi/2.
    _arcMask->setRotation(static_cast<float>(-(_pow / _showMaxPow) * std::numbers::pi));
}

void PowView::setMaxPow(int maxPow) {
    _maxPow = std::clamp(maxPow, 0, static_cast<int>(_showMaxPow));
    // Limit 100 turns the band's mask by pi/3; limit 150 gives 0 and no band.
    _bandMask->setRotation(static_cast<float>((1 - _maxPow / _showMaxPow) * std::numbers::pi));
}

void PowView::setContentVisible(bool visible) {
    _root->setVisible(visible);
}

}  // namespace billiard
