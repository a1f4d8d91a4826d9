#pragma once

#include <memory>

#include "platform/display/Image.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// One rating star (value 1 to 5): the empty picture always, the half or full one over it. A tap
// that ends on the star dispatches "change" with its value.
class RateStarComp : public platform::LayoutGroup {
  public:
    static constexpr int EMPTY = 0, HALF = 1, FULL = 2;

    explicit RateStarComp(int value);
    // 0 empty, 1 half, 2 full; other states change nothing.
    void setVal(int state);
    int val() const { return _value; }
    int state() const { return _state; }
    platform::Image* halfImg() const { return _half.get(); }
    platform::Image* fullImg() const { return _full.get(); }

  private:
    int _value;
    int _state = EMPTY;
    std::shared_ptr<platform::Image> _empty, _half, _full;
};

}  // namespace billiard
