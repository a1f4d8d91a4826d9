#pragma once

#include <memory>

#include "common/math/Vector2D.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/ThreeSliceImage.h"

namespace billiard {

// One stretchable stroke of the aiming guide: a container holding one three-slice picture, laid
// along a segment of the table and cut at a length counted in ball radii. The owner places the
// picture inside it (its offset from the segment's start) once.
class LineAimSpr : public platform::Sprite {
  public:
    // skipLen and addLen in table units, added to every length; scale: table units to the
    // guide's own units.
    LineAimSpr(std::shared_ptr<platform::ThreeSliceImage> image, double skipLen, double scale, double addLen,
               double ballRadius = 12);

    // Lays the piece from startP towards endP (table units), no longer than lengthAsRadius ball
    // radii. A piece whose picture would be no longer than zero hides itself; the caller shows the
    // pieces it uses before laying them.
    void updateLine(const common::Vector2D& startP, const common::Vector2D& endP, int lengthAsRadius);

    const std::shared_ptr<platform::ThreeSliceImage>& image() const { return _image; }
    double skipLen() const { return _skipLen; }
    double addLen() const { return _addLen; }
    // The last laying: the length drawn (table units), the cap, the direction and the end point
    // after the cap.
    double distance() const { return _distance; }
    double cap() const { return _cap; }
    double angle() const { return _angle; }
    const common::Vector2D& endPoint() const { return _end; }
    // The picture's length after the last laying, in the guide's units (may be 0 or less).
    double imageWidth() const { return _imageWidth; }

  private:
    std::shared_ptr<platform::ThreeSliceImage> _image;
    double _skipLen, _scale, _addLen, _radius;
    double _distance = 0, _cap = 0, _angle = 0, _imageWidth = 0;
    common::Vector2D _end;
};

}  // namespace billiard
