/*
 * Stores textures by name in a sorted map, where adding a name again replaces its texture, and
 * looks them up singly or by prefix.
 */
#include "platform/display/TextureAtlas.h"

namespace platform {

void TextureAtlas::addRegion(const std::string& name, std::shared_ptr<TextureSource> source, Rect2D region,
                             Rect2D frame) {
    _regions[name] = std::make_shared<Texture>(std::move(source), region, frame);
}

TexturePtr TextureAtlas::getTexture(const std::string& name) const {
    auto it = _regions.find(name);
    return it == _regions.end() ? nullptr : it->second;
}

std::vector<std::string> TextureAtlas::names(const std::string& prefix) const {
    std::vector<std::string> out;
    // Sorting keeps names with a common prefix together, so the walk starts at the first candidate
    // and stops at the first mismatch.
    for (auto it = _regions.lower_bound(prefix); it != _regions.end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        out.push_back(it->first);
    }
    return out;
}

}  // namespace platform
