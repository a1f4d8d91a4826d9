/*
 * Makes four arrow directions out of two pictures, turning them for the vertical ones.
 */
#include "billiard/view/fui/ArrowButton.h"

#include <numbers>

#include "common/fui/utils/ImagePool.h"

namespace billiard {

namespace {
platform::DisplayObjectPtr turnedSkin(const std::string& tex, bool turn) {
    auto s = std::make_shared<platform::Sprite>();
    auto img = common::ImagePool::getImageByTextureName(tex);
    if (turn) {
        img->setRotation(-std::numbers::pi_v<float> / 2);
        // Turned about its corner the picture lies above the origin; move it back to (0, 0).
        img->setY(img->texture() ? img->texture()->width() : 0);
    }
    s->addChild(img);
    return s;
}
}  // namespace

// A quarter turn against the clock makes right point up and left point down, so "up" takes btRight
// and "down" takes btLeft. A word other than the four gives the unturned left arrow.
ArrowButton::ArrowButton(const std::string& direct) : _direct(direct) {
    bool right = direct == RIGHT || direct == UP;
    bool turn = direct == UP || direct == DOWN;
    std::string base = right ? "btRight" : "btLeft";
    setDefaultSkin(turnedSkin(base + "Normal0000", turn));
    setDownSkin(turnedSkin(base + "Down0000", turn));
}

}  // namespace billiard
