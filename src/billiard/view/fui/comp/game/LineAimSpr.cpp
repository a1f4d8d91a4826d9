#include "billiard/view/fui/comp/game/LineAimSpr.h"

#include <cmath>

namespace billiard {

LineAimSpr::LineAimSpr(std::shared_ptr<platform::ThreeSliceImage> image, double skipLen, double scale,
                       double addLen, double ballRadius)
    : _image(std::move(image)), _skipLen(skipLen), _scale(scale), _addLen(addLen), _radius(ballRadius) {
    if (_image) addChild(_image);
}

void LineAimSpr::updateLine(const common::Vector2D& startP, const common::Vector2D& endP,
                            int lengthAsRadius) {
    const double dx = endP.x - startP.x, dy = endP.y - startP.y;
    _distance = std::sqrt(dx * dx + dy * dy);
    _cap = _radius * lengthAsRadius;
    _angle = std::atan2(dy, dx);
    _end = endP;
    if (_distance > _cap) {
        _end = {startP.x + _cap * std::cos(_angle), startP.y + _cap * std::sin(_angle)};
        const double ex = _end.x - startP.x, ey = _end.y - startP.y;
        _distance = std::sqrt(ex * ex + ey * ey);
    }
    _imageWidth = (_distance + _addLen + _skipLen) * _scale;
    // The ghost ball touching the cue ball leaves less than the piece's margins; a picture of
    // no length (or of none at all, from points that are not finite) is not drawn.
    const bool drawable =
        _imageWidth > 0 && std::isfinite(_imageWidth) && std::isfinite(startP.x) && std::isfinite(startP.y);
    if (!drawable) {
        setVisible(false);
        return;
    }
    setPosition(static_cast<float>(startP.x * _scale), static_cast<float>(startP.y * _scale));
    if (_image) _image->setWidth(static_cast<float>(_imageWidth));
    setRotation(static_cast<float>(_angle));
}

}  // namespace billiard
