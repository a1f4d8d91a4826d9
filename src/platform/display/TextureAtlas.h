#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Texture.h"

namespace platform {

// Named regions of one or more atlas pictures.
class TextureAtlas {
public:
    void add(const std::string& name, TexturePtr texture) { _regions[name] = std::move(texture); }
    void addRegion(const std::string& name, std::shared_ptr<TextureSource> source, Rect2D region, Rect2D frame = {});
    // nullptr when the name is unknown.
    TexturePtr getTexture(const std::string& name) const;
    // Names starting with prefix, sorted (animation frames "btLeftNormal0000", "...0001").
    std::vector<std::string> names(const std::string& prefix = {}) const;
    size_t size() const { return _regions.size(); }

private:
    std::map<std::string, TexturePtr> _regions;
};

}  // namespace platform
