#pragma once

#include <functional>
#include <vector>

#include "platform/display/DisplayContainer.h"

namespace platform {

// Pop-ups on one root container: each modal pop-up gets its own overlay beneath it, which
// swallows touches meant for what lies under it. Centred pop-ups sit in the middle of the
// screen size given here (and are centred again when it changes).
class PopUpManager {
  public:
    explicit PopUpManager(DisplayContainer* root = nullptr) : _root(root) {}
    void setRoot(DisplayContainer* root) { _root = root; }
    DisplayContainer* root() const { return _root; }
    void setScreenSize(float w, float h);
    float screenWidth() const { return _w; }
    float screenHeight() const { return _h; }
    // Makes a modal overlay; by default a black quad over the screen at alpha 0.3.
    std::function<DisplayObjectPtr()> overlayFactory;

    void addPopUp(DisplayObjectPtr popUp, bool modal = true, bool centered = true);
    // Takes the pop-up and its overlay off the root; false when it is no pop-up of ours.
    bool removePopUp(DisplayObject* popUp);
    bool isPopUp(const DisplayObject* popUp) const;
    void centerPopUp(DisplayObject* popUp) const;
    size_t count() const { return _entries.size(); }
    size_t overlayCount() const;
    void removeAll();

  private:
    struct Entry {
        DisplayObjectPtr popUp;
        DisplayObjectPtr overlay;
        bool centered;
    };
    DisplayContainer* _root;
    float _w = 0, _h = 0;
    std::vector<Entry> _entries;
};

}  // namespace platform
