/*
 * Keeps a name-to-object map for a layout tree and offers typed lookups and small setters on top
 * of it. addComp is what fills the map; the getters then go through getDispObj and a dynamic_cast,
 * so a missing name and an object of another type both come back as null. The setters and the
 * event methods build on those getters and do nothing when the lookup gives null.
 */
#include "common/fui/utils/UiKitComps.h"

#include "common/fui/utils/FuiTrace.h"

namespace common {

using namespace platform;

// _root is declared before _name, so it already holds the moved pointer when the name is read from
// it. A null root gives an empty name.
UiKitComps::UiKitComps(DisplayContainerPtr root)
    : _root(std::move(root)), _name(_root ? _root->name() : "") {}

// The test is case-sensitive and looks at the first three characters alone: "labScore" and plain
// "lab" pass, "Label" and "la" do not.
bool UiKitComps::hasKnownPrefix(const std::string& n) {
    if (n.size() < 3) return false;
    std::string p = n.substr(0, 3);
    return p == "lab" || p == "but" || p == "spr" || p == "img" || p == "grp";
}

// Children that are null, unnamed or without a known prefix are skipped silently. On a duplicate
// name the clash is traced and the later child replaces the earlier one.
void UiKitComps::addComp(const DisplayObjectPtr& child, const std::string& path) {
    if (!child || child->name().empty() || !hasKnownPrefix(child->name())) return;
    if (_comps.count(child->name())) {
        FuiTrace::trace("UiKitComps " + _name + ": duplicate " + child->name() + " at " + path);
    }
    _comps[child->name()] = child;
}

DisplayObject* UiKitComps::getDispObj(const std::string& n) const {
    auto it = _comps.find(n);
    return it == _comps.end() ? nullptr : it->second.get();
}
Label* UiKitComps::getLab(const std::string& n) const {
    return dynamic_cast<Label*>(getDispObj(n));
}
Button* UiKitComps::getButton(const std::string& n) const {
    return dynamic_cast<Button*>(getDispObj(n));
}
Image* UiKitComps::getImg(const std::string& n) const {
    return dynamic_cast<Image*>(getDispObj(n));
}
DisplayContainer* UiKitComps::getSprite(const std::string& n) const {
    return dynamic_cast<DisplayContainer*>(getDispObj(n));
}
LayoutGroup* UiKitComps::getLayoutGroup(const std::string& n) const {
    return dynamic_cast<LayoutGroup*>(getDispObj(n));
}
DisplayContainer* UiKitComps::getDispCont(const std::string& n) const {
    return dynamic_cast<DisplayContainer*>(getDispObj(n));
}

void UiKitComps::setLabelTxt(const std::string& n, const std::string& t) {
    if (auto* l = getLab(n)) l->setText(t);
}
void UiKitComps::setButtonTxt(const std::string& n, const std::string& t) {
    if (auto* b = getButton(n)) b->setLabel(t);
}
void UiKitComps::setCompVisible(const std::string& n, bool v) {
    if (auto* o = getDispObj(n)) o->setVisible(v);
}
// Reads through getDispCont, so a name that is missing or belongs to something other than a
// container reports false.
bool UiKitComps::getCompVisible(const std::string& n) const {
    auto* c = getDispCont(n);
    return c && c->visible();
}
void UiKitComps::showItemsVisible(const std::vector<std::string>& names, bool v) {
    for (auto& n : names) {
        auto* o = getDispObj(n);
        if (!o) {
            FuiTrace::trace("showItemsVisible : " + n + " not registered");
            continue;
        }
        o->setVisible(v);
    }
}

// Returns 0 when no container has this name, and fn is then dropped.
DisplayObject::ListenerId UiKitComps::addEvt(const std::string& n, const std::string& ev,
                                             DisplayObject::Listener fn) {
    auto* c = getDispCont(n);
    return c ? c->addEventListener(ev, std::move(fn)) : 0;
}
// The id goes to the container registered under n at this moment, so it has to be one that addEvt
// returned for that same object.
void UiKitComps::removeEvt(const std::string& n, DisplayObject::ListenerId id) {
    if (auto* c = getDispCont(n)) c->removeEventListener(id);
}

}  // namespace common
