/*
 * Maps a blend name to its mode; the match is exact and case-sensitive, so "Add" gives Auto.
 */
#include "platform/display/BlendMode.h"

namespace platform {

BlendMode blendModeFromName(const std::string& name) {
    if (name == "normal") return BlendMode::Normal;
    if (name == "screen") return BlendMode::Screen;
    if (name == "layer") return BlendMode::Layer;
    if (name == "add") return BlendMode::Add;
    return BlendMode::Auto;
}

}  // namespace platform
