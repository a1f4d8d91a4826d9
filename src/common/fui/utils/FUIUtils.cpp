/*
 * Builds labels, buttons, images and layout groups from JSON property objects, and resets,
 * disposes and indexes display trees. The builders first write their own defaults or overrides
 * into the property object, then hand it to the set functions, which apply it to the new control.
 * Those functions multiply lengths by the scale factor, so callers give design units and must not
 * scale beforehand. A builder given a caller's object may change that object, which matters when
 * it is reused for another control.
 */
#include "common/fui/utils/FUIUtils.h"

#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/ImagePool.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/fui/utils/UIElementFactory.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/ToggleButton.h"
#include "platform/ui/VerticalLayout.h"

namespace common {

using namespace platform;
using nlohmann::json;

namespace {
// A missing key and a value of the wrong type both count as absent, so callers skip the property
// instead of failing.
std::optional<double> numOf(const json* o, const char* k) {
    if (!o || !o->is_object()) return std::nullopt;
    auto it = o->find(k);
    if (it == o->end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}
std::optional<std::string> strOf(const json* o, const char* k) {
    if (!o || !o->is_object()) return std::nullopt;
    auto it = o->find(k);
    if (it == o->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
// Returns the caller's object, or local when there is none; local must outlive the reference.
// Anything that is not a JSON object, including null, is replaced by an empty one, since writing a
// key into a number or text would throw.
json& ensure(json* obj, json& local) {
    json& o = obj ? *obj : local;
    if (!o.is_object()) o = json::object();
    return o;
}
void gatherComps(UiKitComps& reg, DisplayContainer& c, std::vector<std::string>& path) {
    // The copy shares ownership of the children, so the walk does not depend on the container's
    // own list staying unchanged.
    for (auto& ch : std::vector<DisplayObjectPtr>(c.children())) {
        if (!ch) continue;
        std::string p;
        // For a child of panel under root this gives "root -> panel": the ancestors only, without
        // the child's own name.
        for (size_t i = 0; i < path.size(); ++i) p += (i ? " -> " : "") + path[i];
        reg.addComp(ch, p);
        auto* cc = dynamic_cast<DisplayContainer*>(ch.get());
        if (cc && cc->numChildren() > 0) {
            path.push_back(ch->name());
            gatherComps(reg, *cc, path);
            // Restores the path, so the next sibling is registered under the same ancestors.
            path.pop_back();
        }
    }
}
}  // namespace

double FUIUtils::factor() {
    return UIElementFactory::scaleFactor();
}

std::shared_ptr<Label> FUIUtils::genLabel(Props* obj, const std::optional<std::string>& style) {
    json local;
    json& o = ensure(obj, local);
    auto l = std::make_shared<Label>();
    // An explicit style replaces one already in the object; without it the object's own style
    // stands.
    if (style) o[STYLE_NAME] = *style;
    setProperties(l.get(), &o);
    return l;
}

std::shared_ptr<Label> FUIUtils::genLabelWithStyleName(const std::string& style, Props* obj) {
    return genLabel(obj, style);
}

std::shared_ptr<Button> FUIUtils::genButton(Props* obj, std::optional<double> w, std::optional<double> h,
                                            bool red) {
    json local;
    json& o = ensure(obj, local);
    // One size alone is ignored. When both are given they replace the object's sizes, still
    // unscaled, because setProperties applies the factor.
    if (w && h) {
        o[WIDTH] = *w;
        o[HEIGHT] = *h;
    }
    if (red) o[STYLE_NAME] = "BUTTON_RED";
    auto b = std::make_shared<Button>();
    setProperties(b.get(), &o);
    return b;
}

std::shared_ptr<Image> FUIUtils::genImage(const std::string& tex, Props* obj) {
    auto img = ImagePool::getImageByTextureName(tex);
    // Only size, position, scale and rotation are taken from obj here; a style name or anchors in
    // it have no effect.
    setDiaplayObjectProperties(img.get(), obj);
    return img;
}

std::shared_ptr<LayoutGroup> FUIUtils::genImageInLayoutGroup(const std::string& tex, Props* obj) {
    // The defaults serve only a call without obj; a caller's object is used as it is and does not
    // gain them.
    json local = {{"h", 0}, {"v", 0}};
    json& o = obj ? *obj : local;
    auto g = std::make_shared<LayoutGroup>();
    g->addChild(ImagePool::getImageByTextureName(tex));
    setProperties(g.get(), &o);
    return g;
}

std::shared_ptr<LayoutGroup> FUIUtils::genLayoutGroup(Props* obj) {
    auto g = std::make_shared<LayoutGroup>();
    setLayougGroupProperties(g.get(), obj);
    return g;
}

std::shared_ptr<LayoutGroup> FUIUtils::genHorizontalLayoutGroup(Props* obj, double gap,
                                                                const std::string& va) {
    json local;
    json& o = ensure(obj, local);
    o[LAYOUT_TYPE] = HORIZONTAL_LAYTOU_TYPE;
    // The layout type above is forced, while alignment and gap only fill in what the caller left
    // out.
    if (!o.contains(V_ALIGN)) o[V_ALIGN] = va;
    if (!o.contains(GAP)) o[GAP] = gap;
    return genLayoutGroup(&o);
}

std::shared_ptr<LayoutGroup> FUIUtils::genVerticalLayoutGroup(Props* obj, double gap, const std::string& ha) {
    json local;
    json& o = ensure(obj, local);
    o[LAYOUT_TYPE] = VERTICAL_LAYTOU_TYPE;
    if (!o.contains(H_ALIGN)) o[H_ALIGN] = ha;
    if (!o.contains(GAP)) o[GAP] = gap;
    return genLayoutGroup(&o);
}

std::shared_ptr<LayoutGroup> FUIUtils::genAnchorLayoutGroup(Props* obj) {
    json local;
    json& o = ensure(obj, local);
    o[LAYOUT_TYPE] = ANCHOR_LAYTOU_TYPE;
    // Overrides any layout type the caller put in the object.
    return genLayoutGroup(&o);
}

AnchorLayoutDataPtr FUIUtils::genAnchorLayoutCenterData(std::optional<double> h, std::optional<double> v) {
    auto d = std::make_shared<AnchorLayoutData>();
    // A value of 0 is written like any other number; only an absent one leaves the field
    // untouched.
    if (h) d->horizontalCenter = static_cast<float>(*h);
    if (v) d->verticalCenter = static_cast<float>(*v);
    return d;
}

AnchorLayoutDataPtr FUIUtils::genAnchorLayoutOtherData(std::optional<double> l, std::optional<double> t,
                                                       std::optional<double> r, std::optional<double> b,
                                                       std::optional<double> h, std::optional<double> v) {
    auto d = std::make_shared<AnchorLayoutData>();
    if (l) d->left = static_cast<float>(*l);
    if (t) d->top = static_cast<float>(*t);
    if (r) d->right = static_cast<float>(*r);
    if (b) d->bottom = static_cast<float>(*b);
    if (h) d->horizontalCenter = static_cast<float>(*h);
    if (v) d->verticalCenter = static_cast<float>(*v);
    return d;
}

AnchorLayoutDataPtr FUIUtils::genAnchorLayoutOtherDataByObj(const Props* obj, bool scale) {
    if (!obj || !obj->is_object()) return nullptr;
    // Passing false suits values that are already in final units.
    double f = scale ? factor() : 1;
    auto l = numOf(obj, LEFT), t = numOf(obj, TOP), r = numOf(obj, RIGHT), b = numOf(obj, BOTTOM);
    auto h = numOf(obj, HORIZONTAL_CENTER), v = numOf(obj, VERTICAL_CENTER);
    // Null tells the caller that no anchor was named, as opposed to anchors that are all 0.
    if (!l && !t && !r && !b && !h && !v) return nullptr;
    // With a factor of 2, a left of 10 becomes 20, while an absent side stays absent instead of
    // turning into 0.
    auto m = [f](std::optional<double> x) { return x ? std::optional<double>(*x * f) : std::nullopt; };
    return genAnchorLayoutOtherData(m(l), m(t), m(r), m(b), m(h), m(v));
}

void FUIUtils::setProperties(UIControl* c, const Props* obj) {
    if (!c || !obj) return;
    if (auto s = strOf(obj, STYLE_NAME)) c->setStyleName(*s);
    // This runs even when obj names no anchor, and then passes null, so a call that only means to
    // change a width also replaces the layout data.
    c->setLayoutData(genAnchorLayoutOtherDataByObj(obj));
    setDiaplayObjectProperties(c, obj);
}

void FUIUtils::setDiaplayObjectProperties(DisplayObject* o, const Props* obj) {
    if (!o || !obj) return;
    double f = factor();
    if (auto v = numOf(obj, WIDTH)) o->setWidth(static_cast<float>(*v * f));
    if (auto v = numOf(obj, HEIGHT)) o->setHeight(static_cast<float>(*v * f));
    if (auto v = numOf(obj, X)) o->setX(static_cast<float>(*v * f));
    if (auto v = numOf(obj, Y)) o->setY(static_cast<float>(*v * f));
    if (auto v = numOf(obj, SCALE_X)) o->setScaleX(static_cast<float>(*v * f));
    if (auto v = numOf(obj, SCALE_Y)) o->setScaleY(static_cast<float>(*v * f));
    // Rotation is the one value here that is not multiplied by the factor.
    if (auto v = numOf(obj, ROTATION)) o->setRotation(static_cast<float>(*v));
}

void FUIUtils::setLayougGroupProperties(LayoutGroup* g, const Props* obj) {
    if (!g || !obj) return;
    // Gaps and alignments are read only when a layout type is named; without one they are ignored
    // and the group keeps its layout.
    if (auto lt = strOf(obj, LAYOUT_TYPE)) {
        if (*lt == HORIZONTAL_LAYTOU_TYPE) g->setLayout(std::make_shared<HorizontalLayout>());
        if (*lt == VERTICAL_LAYTOU_TYPE) g->setLayout(std::make_shared<VerticalLayout>());
        if (*lt == ANCHOR_LAYTOU_TYPE) g->setLayout(std::make_shared<AnchorLayout>());
        double f = factor();
        // The casts look at the layout now in place. An unknown type name keeps the earlier
        // layout, which then receives the values; with an anchor layout both pointers are null and
        // each gap or alignment given is only traced.
        auto* hl = dynamic_cast<HorizontalLayout*>(g->layout().get());
        auto* vl = dynamic_cast<VerticalLayout*>(g->layout().get());
        auto lacks = [&](const char* what) {
            FuiTrace::trace(std::string("setLayougGroupProperties: layout has no ") + what);
        };
        if (auto v = numOf(obj, GAP)) {
            if (hl)
                hl->gap = static_cast<float>(*v * f);
            else if (vl)
                vl->gap = static_cast<float>(*v * f);
            else
                lacks("gap");
        }
        if (auto v = numOf(obj, FIRST_GAP)) {
            if (hl)
                hl->firstGap = static_cast<float>(*v * f);
            else if (vl)
                vl->firstGap = static_cast<float>(*v * f);
            else
                lacks("firstGap");
        }
        if (auto v = strOf(obj, H_ALIGN)) {
            if (hl)
                hl->horizontalAlign = *v;
            else if (vl)
                vl->horizontalAlign = *v;
            else
                lacks("horizontalAlign");
        }
        if (auto v = strOf(obj, V_ALIGN)) {
            if (hl)
                hl->verticalAlign = *v;
            else if (vl)
                vl->verticalAlign = *v;
            else
                lacks("verticalAlign");
        }
    }
    // Layout-specific values are done; style, anchors, size and position go the same way as for
    // any control.
    setProperties(g, obj);
    g->setLayoutData(genAnchorLayoutOtherDataByObj(obj));
}

void FUIUtils::setRadioSelectItem(ToggleGroup* group, const std::vector<json>& values, const json& value) {
    if (!group || values.empty()) return;
    for (size_t i = 0; i < values.size(); ++i) {
        // The first equal value wins, and no match leaves the selection alone. JSON equality takes
        // 1 and 1.0 as equal, but not 1 and "1".
        if (values[i] == value) {
            group->setSelectedIndex(static_cast<int>(i));
            return;
        }
    }
}

void FUIUtils::resetDisplayObject(DisplayObject* o) {
    if (!o) return;
    o->setPosition(0, 0);
    o->setScale(1);
    o->setAlpha(1);
    o->removeFromParent();
    // A tween still running on the object would go on changing the values reset here.
    TweenUtils::juggler().removeTweens(o);
    o->setVisible(true);
}

// Drops the listeners and lets an image release its texture; the object itself stays in its
// parent.
void FUIUtils::dispose(DisplayObject* o) {
    if (!o) return;
    o->removeEventListeners();
    if (auto* img = dynamic_cast<Image*>(o)) img->setTexture(nullptr);
}

void FUIUtils::disposeDisplayObjectContainer(DisplayContainer* c) {
    if (!c) return;
    if (c->numChildren() == 0) {
        dispose(c);
        return;
    }
    // Recurses down to the leaves, where an empty container counts as a leaf. Children are not
    // detached, so the tree keeps its shape.
    for (int i = c->numChildren() - 1; i >= 0; --i) {
        DisplayObject* ch = c->getChildAt(i);
        if (auto* cc = dynamic_cast<DisplayContainer*>(ch)) {
            disposeDisplayObjectContainer(cc);
        } else {
            dispose(ch);
        }
    }
}

std::shared_ptr<UiKitComps> FUIUtils::getUiKitComps(const DisplayContainerPtr& root) {
    auto reg = std::make_shared<UiKitComps>(root);
    // A null root still gives a registry, so callers can look names up without testing the pointer
    // first.
    if (!root) return reg;
    // The root's name heads each path, but gatherComps itself adds only what lies below the root.
    std::vector<std::string> path{root->name()};
    gatherComps(*reg, *root, path);
    return reg;
}

}  // namespace common
