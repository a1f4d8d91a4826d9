/*
 * Records every listener it adds in _evts, so that destory() can remove them without knowing their
 * targets. The child helpers look the name up on each call and then go through addEvt() and
 * removeEvt().
 */
#include "common/component/LegacyAbstractComponent.h"

#include "common/fui/utils/FuiTrace.h"

namespace common {

void LegacyAbstractComponent::addEvt(platform::DisplayObject* target, const std::string& event,
                                     platform::DisplayObject::Listener fn, const void* key, bool capture,
                                     int priority, bool weak) {
    // A null target is ignored, which also makes addSprEvt() harmless on a component without a
    // sprite.
    if (!target) return;
    _evts.push_back(EvtUtils::addEvt(
        std::make_shared<EvtObj>(target, event, std::move(fn), key, capture, priority, weak)));
}

void LegacyAbstractComponent::removeEvt(platform::DisplayObject* target, const std::string& event,
                                        const void* key) {
    EvtUtils::removeEvtAndFromEvtObjs(_evts, target, event, key);
}

void LegacyAbstractComponent::destory() {
    EvtUtils::removeAllEvtAndFromEvtObjs(_evts);
}

void LegacyAbstractComponent::addChildEvt(const std::string& name, const std::string& e,
                                          platform::DisplayObject::Listener fn, const void* key) {
    // The name is resolved once, here: the listener belongs to this object and does not move to a
    // later child of the same name.
    auto* c = child(name);
    if (!c) {
        FuiTrace::trace("addChildEvt: no child " + name);
        return;
    }
    addEvt(c, e, std::move(fn), key);
}

void LegacyAbstractComponent::removeChildEvt(const std::string& name, const std::string& e, const void* key) {
    // The name is looked up afresh, so the child must still be the one the listener was added to.
    // If it is not found, nothing is removed and the record stays in _evts until destory().
    auto* c = child(name);
    if (!c) {
        FuiTrace::trace("removeChildEvt: no child " + name);
        return;
    }
    removeEvt(c, e, key);
}

bool LegacyAbstractComponent::disable() const {
    auto* d = child(DISABLE_SPRITE_NAME);
    return d && d->visible();
}

void LegacyAbstractComponent::setDisable(bool v) {
    // Only shows or hides the overlay child; the listeners in _evts stay attached.
    if (auto* d = child(DISABLE_SPRITE_NAME)) d->setVisible(v);
}

void LegacyAbstractComponent::setChildOfChildVisible(const std::string& name, const std::string& inner,
                                                     bool v) {
    if (auto* c = childMc(name)) {
        if (auto* i = c->getChildByName(inner)) i->setVisible(v);
    }
}

void LegacyAbstractComponent::setChildOfChildTxt(const std::string& name, const std::string& inner,
                                                 const std::string& text) {
    // A missing child, or one that is not a container, leaves everything unchanged.
    if (auto* c = childMc(name)) {
        if (auto* t = dynamic_cast<platform::TextField*>(c->getChildByName(inner))) t->setText(text);
    }
}

}  // namespace common
