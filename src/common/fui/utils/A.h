#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/TextureAtlas.h"
#include "platform/ui/LayoutBuilder.h"

namespace platform {
class PictureDecodes;
}

namespace common {

// The asset store: every texture atlas region and every JSON layout under the asset folders,
// known by bare name, and display trees built from layouts in the device's variant.
class A {
  public:
    static void setAssetsResources(std::vector<std::string> folders);
    static const std::vector<std::string>& assetsResources();

    // `pictures`: where the atlas pages were decoded ahead (none: decoded while loading).
    explicit A(std::vector<std::string> folders, platform::PictureDecodes* pictures = nullptr);
    ~A();
    A(const A&) = delete;
    A& operator=(const A&) = delete;

    // Loads the queued folders; progress and complete are reported through the callbacks.
    void startLoad();
    double progress() const { return _progress; }
    std::function<void()> onProgress;  // every report below 1
    std::function<void()> onComplete;  // once, at 1

    static A* instance();
    static platform::TexturePtr getTexture(const std::string& name);
    static const nlohmann::json* getObject(const std::string& name);
    // A new tree of the layout (the name as asked, else with "Pad" or "Phone" by device class);
    // null with a trace line when neither exists or the file cannot be built.
    static platform::DisplayObjectPtr getUISprite(const std::string& name);
    // The stretching centre the art gave a region, if any.
    static bool getScale9(const std::string& name, platform::Rect2D& grid);
    std::string getExternalData(const std::string&) const { return {}; }
    const platform::LayoutBuilder& uiBuilder() const { return _builder; }

    // Direct additions (tests, textures made at run time).
    void addTexture(const std::string& name, platform::TexturePtr t) { _atlas.add(name, std::move(t)); }
    void addObject(const std::string& name, nlohmann::json j) { _objects[name] = std::move(j); }
    size_t textureCount() const { return _atlas.size(); }
    size_t objectCount() const { return _objects.size(); }
    // Fall-back atlas; never consulted while the store has a loader of its own.
    void setAtlas(std::shared_ptr<platform::TextureAtlas> atlas) { _fallback = std::move(atlas); }
    // The variant suffix in force ("Pad" or "Phone").
    static std::string deviceSuffix();

  private:
    void loadFolder(const std::string& dir);
    std::vector<std::string> _folders;
    platform::PictureDecodes* _pictures = nullptr;
    platform::TextureAtlas _atlas;
    std::shared_ptr<platform::TextureAtlas> _fallback;
    std::map<std::string, nlohmann::json> _objects;
    platform::LayoutBuilder _builder;
    double _progress = 0;
    bool _completed = false;
};

}  // namespace common
