/*
 * Declares a registry that lets screen code reach the parts of a layout by name instead of walking
 * the display tree. Lookups hand out raw pointers, while the registry itself shares ownership of
 * the objects behind them. Nothing here takes an entry out again, so a registered object lives at
 * least until its entry is replaced or the registry goes.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayContainer.h"
#include "platform/display/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace common {

// The named children of a layout tree whose names start with "lab", "but", "spr", "img" or
// "grp", as they were when the registry was built.
class UiKitComps {
  public:
    explicit UiKitComps(platform::DisplayContainerPtr root);
    static bool hasKnownPrefix(const std::string& name);
    // path serves the duplicate trace alone and is not stored.
    void addComp(const platform::DisplayObjectPtr& child, const std::string& path);

    // Each typed getter gives null both for an unknown name and for an object of another type, so
    // callers must check the result.
    platform::Label* getLab(const std::string& name) const;
    platform::Button* getButton(const std::string& name) const;
    platform::Image* getImg(const std::string& name) const;
    platform::DisplayContainer* getSprite(const std::string& name) const;
    platform::LayoutGroup* getLayoutGroup(const std::string& name) const;
    platform::DisplayContainer* getDispCont(const std::string& name) const;
    platform::DisplayObject* getDispObj(const std::string& name) const;

    void setLabelTxt(const std::string& name, const std::string& text);
    void setButtonTxt(const std::string& name, const std::string& text);
    void setCompVisible(const std::string& name, bool v);
    bool getCompVisible(const std::string& name) const;
    void showItemsVisible(const std::vector<std::string>& names, bool v);
    platform::DisplayObject::ListenerId addEvt(const std::string& name, const std::string& event,
                                               platform::DisplayObject::Listener fn);
    void removeEvt(const std::string& name, platform::DisplayObject::ListenerId id);

    const std::string& rootName() const { return _name; }
    const platform::DisplayContainerPtr& root() const { return _root; }
    size_t size() const { return _comps.size(); }

  private:
    platform::DisplayContainerPtr _root;
    // Taken once from the root at construction; a later rename of the root does not show here.
    std::string _name;
    std::map<std::string, platform::DisplayObjectPtr> _comps;
};

}  // namespace common
