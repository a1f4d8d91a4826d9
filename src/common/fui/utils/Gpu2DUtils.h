#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/utils/InstalledList.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/Touch.h"

namespace common {

// Tap tests on the 2D list, one-texture sprites, and handlers that must run inside a native
// click (clipboard copies), by key.
class Gpu2DUtils {
  public:
    static constexpr const char* EVT_NAME_CHANGING = "changing";
    static constexpr const char* EVT_NAME_CHANGING_END = "changingEnd";

    // A touch of the object that ended inside 0..width x 0..height of it, edges included.
    static bool checkMouseClick(const platform::TouchEvent& e, platform::DisplayObject* obj);
    // A touch of the container that ended over the container or a descendant on its stage.
    static bool checkMouseClick2(const platform::TouchEvent& e, platform::DisplayContainer* c);
    static std::shared_ptr<platform::Sprite> getImageInSprite(const std::string& textureName);

    using Handler = std::function<void(const std::vector<std::any>&)>;
    static void addCheckNativeStageMouseClick(const std::string& key, platform::DisplayObject* target,
                                              Handler handler, std::vector<std::any> args = {});
    static void remvoeCheckNativeStageMouseClick(const std::string& key);
    // The platform calls this on every native click at stage coordinates.
    static void nativeStageClick(float stageX, float stageY);
    static bool listening();
    static size_t registered();
    // Where the registry's error lines go (the game's error logger).
    static std::function<void(const std::string&)> errorLog;
};

// The keyed native-click handlers of one run: the game's context (the app, a test) makes one and
// Gpu2DUtils registers into it while it lives, so a new one starts empty; the last made of those
// alive is used. Without any, a process-wide one is used.
class NativeClicks : public Installed<NativeClicks> {
  public:
    NativeClicks() = default;

    struct Entry {
        platform::DisplayObject* target = nullptr;
        Gpu2DUtils::Handler handler;
        std::vector<std::any> args;
    };
    std::vector<std::string> keys;  // in the order they were added
    std::map<std::string, Entry> entries;

  private:
    friend class Installed<NativeClicks>;
    explicit NativeClicks(DefaultTag tag) : Installed(tag) {}
};

}  // namespace common
