#pragma once

#include <string>

namespace platform {

// Auto takes the parent's mode. Normal is source-over. Screen is src + dst * (1 - src), which
// lightens. Layer composites the object as one layer with its alpha (source-over with the alpha
// applied once to the whole picture); for a single quad or mesh it equals Normal.
enum class BlendMode { Auto, Normal, Screen, Layer, Add };

BlendMode blendModeFromName(const std::string& name);  // "normal", "screen", "layer", "add"; else Auto

}  // namespace platform
