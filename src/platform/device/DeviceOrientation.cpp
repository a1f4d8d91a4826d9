/*
 * Maps each stage orientation to a fixed name.
 */
#include "platform/device/DeviceOrientation.h"

namespace platform {

const char* stageOrientationName(StageOrientation o) {
    switch (o) {
        case StageOrientation::Default:
            return "default";
        case StageOrientation::RotatedLeft:
            return "rotatedLeft";
        case StageOrientation::RotatedRight:
            return "rotatedRight";
        case StageOrientation::UpsideDown:
            return "upsideDown";
        // Leaves the switch to share the final return with values outside the enumeration, so the
        // result is never null.
        case StageOrientation::Unknown:
            break;
    }
    return "unknown";
}

}  // namespace platform
