/*
 * Defines the component interfaces and a base class that implements them over a shared clip.
 * Children are found by name at each call rather than cached, and a missing sprite or child makes
 * reads return false or null and writes do nothing. Listeners should be added through this class,
 * since destory() removes just those it has recorded.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/fui/utils/EvtObj.h"
#include "platform/display/DisplayContainer.h"
#include "platform/display/TextField.h"

namespace common {

class Tips;

// The least a component offers: a tear-down and optional tips. The tips defaults do nothing and
// return null, so a caller must be ready for a component without tips.
class IComponentBase {
  public:
    virtual ~IComponentBase() = default;
    virtual void destory() = 0;
    virtual void setTips(Tips*) {}
    virtual Tips* setTipsByDefault(const std::string&, bool = true, int = 300) { return nullptr; }
};

// Adds the visible and disabled states, which are separate: a component can be shown and disabled
// at once.
class IAbstractComponent : public IComponentBase {
  public:
    virtual bool visible() const = 0;
    virtual void setVisible(bool v) = 0;
    virtual bool disable() const = 0;
    virtual void setDisable(bool v) = 0;
};

// A component over a clip that keeps the listeners it adds, so destory() can drop them all,
// and reaches the clip's children by name.
class LegacyAbstractComponent : public IAbstractComponent {
  public:
    static constexpr const char* DISABLE_SPRITE_NAME = "disableSp";
    static constexpr const char* COMP_NAME = "comp";
    static constexpr const char* EVT_ITEM_CLICK = "EVT_ITEM_CLICK";

    explicit LegacyAbstractComponent(platform::DisplayContainerPtr sprite) : _sprite(std::move(sprite)) {}
    // During destruction the call resolves to this class's destory(), not to a subclass override,
    // so a subclass with more to release must do it in its own destructor.
    ~LegacyAbstractComponent() override { destory(); }

    // The key, not the function, is what removeEvt() takes to identify a listener, so pass the
    // same pointer to both.
    void addEvt(platform::DisplayObject* target, const std::string& event,
                platform::DisplayObject::Listener fn, const void* key, bool capture = false, int priority = 0,
                bool weak = false);
    void removeEvt(platform::DisplayObject* target, const std::string& event, const void* key);
    void destory() override;
    // Binds to the sprite held at the time of the call.
    void addSprEvt(const std::string& e, platform::DisplayObject::Listener fn, const void* key) {
        addEvt(_sprite.get(), e, std::move(fn), key);
    }
    void removeSprEvt(const std::string& e, const void* key) { removeEvt(_sprite.get(), e, key); }
    void addChildEvt(const std::string& name, const std::string& e, platform::DisplayObject::Listener fn,
                     const void* key);
    void removeChildEvt(const std::string& name, const std::string& e, const void* key);

    bool visible() const override { return _sprite && _sprite->visible(); }
    void setVisible(bool v) override {
        if (_sprite) _sprite->setVisible(v);
    }
    // The visibility of "disableSp"; false (and writes ignored) without that child.
    bool disable() const override;
    void setDisable(bool v) override;

    const platform::DisplayContainerPtr& sprite() const { return _sprite; }
    // Swaps the pointer only. Listeners added by addSprEvt() stay recorded against the former
    // sprite while removeSprEvt() works on the new one, so remove them before the swap.
    void setSprite(platform::DisplayContainerPtr s) { _sprite = std::move(s); }
    bool hasChild(const std::string& name) const { return child(name) != nullptr; }
    // The pointer is not owning; null means no sprite or no such child.
    platform::DisplayObject* child(const std::string& name) const {
        return _sprite ? _sprite->getChildByName(name) : nullptr;
    }
    // Null for a child of another type as well as for a missing one, so a null here does not prove
    // that the name is free.
    platform::DisplayContainer* childMc(const std::string& name) const {
        return dynamic_cast<platform::DisplayContainer*>(child(name));
    }
    platform::TextField* childText(const std::string& name) const {
        return dynamic_cast<platform::TextField*>(child(name));
    }
    void setChildVisible(const std::string& name, bool v) {
        if (auto* c = child(name)) c->setVisible(v);
    }
    // False for a missing child as well as a hidden one; hasChild() tells them apart. It reads the
    // child's own flag, not whether its parents are shown.
    bool getChildVisible(const std::string& name) const {
        auto* c = child(name);
        return c && c->visible();
    }
    void setChildOfChildVisible(const std::string& name, const std::string& inner, bool v);
    void setChildTxt(const std::string& name, const std::string& text) {
        // Silently skipped when the child is missing or is not a text field.
        if (auto* t = childText(name)) t->setText(text);
    }
    void setChildTxtFormat(const std::string& name, const platform::TextFormat& f) {
        if (auto* t = childText(name)) t->setFormat(f);
    }
    void setChildOfChildTxt(const std::string& name, const std::string& inner, const std::string& text);
    size_t listenerCount() const { return _evts.size(); }

  protected:
    // The destructor runs destory() before this reference is dropped, so the component still holds
    // its clip while the listeners come off.
    platform::DisplayContainerPtr _sprite;
    // One record per listener added and not yet removed.
    std::vector<EvtObjPtr> _evts;
};

}  // namespace common
