#pragma once

#include <memory>

#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

namespace billiard {

// The power gauge: a half-turn dial below its centre line whose coloured arc grows with the power
// being set, from the left end towards the right, and a band over the part beyond the power limit,
// growing from the right end. Each picture shows through a rectangular mask that turns about the
// dial's centre; at rotation 0 a mask lies wholly above the centre line and shows nothing. The
// gauge only displays.
class PowView : public platform::Sprite {
  public:
    // The power that fills the whole half-turn.
    static constexpr double _showMaxPow = 150;
    // Where the root's pivot and the dial's centre lie in the root (picture pixels).
    static constexpr float ROOT_PIVOT_X = 46;
    static constexpr float DIAL_CENTRE_X = 61;
    static constexpr float MASK_PIVOT_X = 122;

    PowView();

    // The power, capped at the maximum (negative counts as 0): the arc's mask turns to
    // -(pow / 150) x pi.
    void setPow(int pow);
    // The power limit, 100 until set, held within 0..150: the band's mask turns to
    // (1 - maxPow / 150) x pi.
    void setMaxPow(int maxPow);
    // Shows or hides the gauge's content; the gauge keeps its place.
    void setContentVisible(bool visible);

    int pow() const { return _pow; }
    int maxPow() const { return _maxPow; }
    platform::Sprite& root() const { return *_root; }
    platform::Image& background() const { return *_bg; }
    platform::Image& band() const { return *_band; }
    platform::Image& arc() const { return *_arc; }
    platform::Quad& arcMask() const { return *_arcMask; }
    platform::Quad& bandMask() const { return *_bandMask; }

  private:
    std::shared_ptr<platform::Quad> maskFor(const platform::Image& picture);

    std::shared_ptr<platform::Sprite> _root;
    std::shared_ptr<platform::Image> _bg, _band, _arc;
    std::shared_ptr<platform::Quad> _arcMask, _bandMask;
    int _pow = 0;
    int _maxPow = 100;
};

}  // namespace billiard
