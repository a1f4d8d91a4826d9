#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Texture.h"

namespace platform {

// Named regions of one or more atlas pictures, with the layout data the art carries (a pivot, the
// stretching centre of a nine-slice picture), both in region pixels.
class TextureAtlas {
  public:
    struct RegionInfo {
        bool hasPivot = false;
        Point2D pivot;
        bool hasScale9 = false;
        Rect2D scale9;
    };
    void setInfo(const std::string& name, RegionInfo info) { _info[name] = info; }
    // Default info for unknown names.
    RegionInfo info(const std::string& name) const {
        auto it = _info.find(name);
        return it == _info.end() ? RegionInfo{} : it->second;
    }

    void add(const std::string& name, TexturePtr texture) { _regions[name] = std::move(texture); }
    void addRegion(const std::string& name, std::shared_ptr<TextureSource> source, Rect2D region,
                   Rect2D frame = {});
    // nullptr when the name is unknown.
    TexturePtr getTexture(const std::string& name) const;
    // Names starting with prefix, sorted (animation frames "btLeftNormal0000", "...0001").
    std::vector<std::string> names(const std::string& prefix = {}) const;
    size_t size() const { return _regions.size(); }

  private:
    std::map<std::string, TexturePtr> _regions;
    std::map<std::string, RegionInfo> _info;
};

}  // namespace platform
