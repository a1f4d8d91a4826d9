#pragma once

#include <cmath>
#include <memory>

namespace platform {

// Where an anchor layout puts one item: distances from the parent's edges and offsets of the
// centre from the parent's centre. NaN leaves a value unset.
struct AnchorLayoutData {
    float left = NAN, top = NAN, right = NAN, bottom = NAN;
    float horizontalCenter = NAN, verticalCenter = NAN;
    bool empty() const {
        return std::isnan(left) && std::isnan(top) && std::isnan(right) && std::isnan(bottom) &&
               std::isnan(horizontalCenter) && std::isnan(verticalCenter);
    }
};

using AnchorLayoutDataPtr = std::shared_ptr<AnchorLayoutData>;

}  // namespace platform
