/*
 * Builds a ball icon from a pool's picture and offers shortcuts to the shared pool. The
 * constructor settles the render type and radius first, because both choose the picture it asks
 * the pool for.
 */
#include "billiard/view/fui/comp/game/Ball2DView.h"

#include <cmath>

#include "billiard/GameTable.h"
#include "billiard/view/fui/comp/game/Ball2DViewPool.h"

namespace billiard {

int Ball2DView::defaultRadius() {
    // Before the table has a ball configuration, 12 is assumed, which gives 24.
    const double r = gameTable().ballConfig ? gameTable().ballConfig->RADIUS : 12.0;
    return static_cast<int>(std::lround(2 * r));
}

Ball2DView::Ball2DView(int number, int renderType, double radius, Ball2DViewPool* pool)
    : _number(number), _renderType(Ball2DViewPool::knownRenderType(renderType)) {
    Ball2DViewPool& owner = pool ? *pool : Ball2DViewPool::shared();
    if (_renderType != renderType)
        owner.error("Ball2DView: render type " + std::to_string(renderType) + " of ball " +
                    std::to_string(number) + " drawn as a numbered ball");
    // Fractions of a pixel are dropped; a radius that is not a number is the default.
    _radius = radius > 0 && radius < 4096 ? static_cast<int>(radius) : defaultRadius();
    // Catches fractions below 1: 0.5 passes the test above but is cut to 0.
    if (_radius <= 0) _radius = defaultRadius();
    _picture = std::make_shared<platform::Image>(owner.picture(_radius, _number, _renderType));
    _picture->setPosition(static_cast<float>(-_radius), static_cast<float>(-_radius));
    addChild(_picture);
    setTouchable(false);
}

std::shared_ptr<Ball2DView> Ball2DView::getBall2DView(int number, int renderType) {
    return Ball2DViewPool::shared().get(number, renderType);
}

void Ball2DView::releaseBall2DView(const std::shared_ptr<Ball2DView>& icon) {
    Ball2DViewPool::shared().release(icon);
}

}  // namespace billiard
