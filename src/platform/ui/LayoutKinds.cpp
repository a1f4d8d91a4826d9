/*
 * Turns kind names and property values into display objects, layouts and layout data, all carried
 * in a LayoutElement. construct checks the kind against names() and fills one part of the element:
 * object, layout or layoutData. The setProperty overload for plain values changes whichever part
 * is filled; the one for elements connects a layout, layout data or texture to the object.
 * Refusals come back as nullopt or false. Images are built from an element that already holds a
 * texture, so that element has to exist first.
 */
#include "platform/ui/LayoutKinds.h"

#include <algorithm>

#include "platform/display/Image.h"
#include "platform/display/NineSliceImage.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/VerticalLayout.h"

namespace platform {

using nlohmann::json;

namespace {
// Accepts integers as well as fractions. An empty result makes the name tests of the callers fail,
// so a known name with a value of the wrong type ends in their final false.
std::optional<float> num(const json& v) {
    if (v.is_number()) return v.get<float>();
    return std::nullopt;
}

// The slicing of the texture element picks the class, so a nine-slice texture gives a
// NineSliceImage whichever image kind was asked for. Any other slicing gives a plain Image of the
// whole texture.
DisplayObjectPtr imageOf(const LayoutElement& tex) {
    if (!tex.texture) return nullptr;
    if (tex.slices == LayoutElement::Slices::Nine)
        return std::make_shared<NineSliceImage>(tex.texture, tex.grid);
    return std::make_shared<Image>(tex.texture);
}

// Last resort of setProperty for objects, after the properties special to controls, labels,
// buttons and images. True means the value was applied. Flags need a real JSON boolean: 0 or 1 for
// "visible" returns false and changes nothing.
bool setDisplay(DisplayObject& o, const std::string& n, const json& v) {
    auto f = num(v);
    if (n == "name") {
        if (!v.is_string()) return false;
        o.setName(v.get<std::string>());
    } else if (n == "x" && f) {
        o.setX(*f);
    } else if (n == "y" && f) {
        o.setY(*f);
    } else if (n == "width" && f) {
        o.setWidth(*f);
    } else if (n == "height" && f) {
        o.setHeight(*f);
    } else if (n == "scaleX" && f) {
        o.setScaleX(*f);
    } else if (n == "scaleY" && f) {
        o.setScaleY(*f);
    } else if (n == "rotation" && f) {
        o.setRotation(*f);
    } else if (n == "alpha" && f) {
        o.setAlpha(*f);
    } else if (n == "pivotX" && f) {
        o.setPivotX(*f);
    } else if (n == "pivotY" && f) {
        o.setPivotY(*f);
    } else if (n == "visible" && v.is_boolean()) {
        o.setVisible(v.get<bool>());
    } else if (n == "touchable" && v.is_boolean()) {
        o.setTouchable(v.get<bool>());
    } else {
        return false;
    }
    return true;
}

// Shared by the horizontal and the vertical layout, which have the same member names. Alignment
// words are stored as given, without a check that the layout knows them.
template <class L>
bool setLinear(L& l, const std::string& n, const json& v) {
    auto f = num(v);
    if (n == "gap" && f) {
        l.gap = *f;
    } else if (n == "firstGap" && f) {
        l.firstGap = *f;
    } else if (n == "padding" && f) {
        l.setPadding(*f);
    } else if (n == "paddingTop" && f) {
        l.paddingTop = *f;
    } else if (n == "paddingRight" && f) {
        l.paddingRight = *f;
    } else if (n == "paddingBottom" && f) {
        l.paddingBottom = *f;
    } else if (n == "paddingLeft" && f) {
        l.paddingLeft = *f;
    } else if (n == "horizontalAlign" && v.is_string()) {
        l.horizontalAlign = v.get<std::string>();
    } else if (n == "verticalAlign" && v.is_string()) {
        l.verticalAlign = v.get<std::string>();
    } else {
        return false;
    }
    return true;
}
}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. A new kind must be added here as well as in construct, since known() searches this
// list.
const std::vector<std::string>& LayoutKinds::names() {
    static const std::vector<std::string> all = {SPRITE,
                                                 LAYOUT_GROUP,
                                                 LABEL,
                                                 BUTTON,
                                                 IMAGE,
                                                 NINE_SLICE_IMAGE,
                                                 TEXTURE,
                                                 THREE_SLICE_TEXTURES,
                                                 NINE_SLICE_TEXTURES,
                                                 ANCHOR_LAYOUT,
                                                 ANCHOR_LAYOUT_DATA,
                                                 HORIZONTAL_LAYOUT,
                                                 VERTICAL_LAYOUT};
    return all;
}

bool LayoutKinds::known(const std::string& k) {
    auto& n = names();
    return std::find(n.begin(), n.end(), k) != n.end();
}

// These kinds are known, yet construct refuses them: their elements have to be made elsewhere and
// then passed in as arguments.
bool LayoutKinds::isTextureKind(const std::string& k) {
    return k == TEXTURE || k == THREE_SLICE_TEXTURES || k == NINE_SLICE_TEXTURES;
}

bool LayoutKinds::isContainerKind(const std::string& k) {
    return k == SPRITE || k == LAYOUT_GROUP || k == BUTTON;
}

// The kind and the general limit of nine arguments are checked first, then each branch applies its
// own tighter rules where it has them. A label, for example, takes no argument (empty text) or one
// string; a number or a second argument gives nullopt.
std::optional<LayoutElement> LayoutKinds::construct(const std::string& k, const std::vector<Arg>& args) {
    if (!known(k) || isTextureKind(k) || args.size() > 9) return std::nullopt;
    LayoutElement e;
    if (k == SPRITE) {
        if (!args.empty()) return std::nullopt;
        e.object = std::make_shared<Sprite>();
    } else if (k == LAYOUT_GROUP) {
        if (!args.empty()) return std::nullopt;
        e.object = std::make_shared<LayoutGroup>();
    } else if (k == LABEL) {
        if (args.size() > 1 || (args.size() == 1 && !args[0].value.is_string())) return std::nullopt;
        e.object = std::make_shared<Label>(args.empty() ? "" : args[0].value.get<std::string>());
    } else if (k == BUTTON) {
        if (!args.empty()) return std::nullopt;
        e.object = std::make_shared<Button>();
    } else if (k == IMAGE || k == NINE_SLICE_IMAGE) {
        // The texture node is the first argument; an image without one is refused.
        if (args.size() != 1 || !args[0].isElement || !args[0].element.texture) return std::nullopt;
        LayoutElement tex = args[0].element;
        // A nine-slice image needs a grid, so a texture without nine slices is refused here
        // instead of quietly becoming a plain Image.
        if (k == NINE_SLICE_IMAGE && tex.slices != LayoutElement::Slices::Nine) return std::nullopt;
        e.object = imageOf(tex);
    } else if (k == ANCHOR_LAYOUT) {
        e.layout = std::make_shared<AnchorLayout>();
    } else if (k == ANCHOR_LAYOUT_DATA) {
        e.layoutData = std::make_shared<AnchorLayoutData>();
        // (top, right, bottom, left, horizontalCenter, verticalCenter)
        float* slots[] = {&e.layoutData->top,
                          &e.layoutData->right,
                          &e.layoutData->bottom,
                          &e.layoutData->left,
                          &e.layoutData->horizontalCenter,
                          &e.layoutData->verticalCenter};
        if (args.size() > 6) return std::nullopt;
        // Arguments are matched by position, and one that is not a number leaves its slot at the
        // default. With (10, null, 20), top becomes 10, right is untouched and bottom becomes 20.
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i].value.is_number()) *slots[i] = args[i].value.get<float>();
        }
    } else if (k == HORIZONTAL_LAYOUT) {
        e.layout = std::make_shared<HorizontalLayout>();
    } else if (k == VERTICAL_LAYOUT) {
        e.layout = std::make_shared<VerticalLayout>();
    }
    return e;
}

// Layout data is tried first, then the layout, then the object. The first part present decides the
// result, and a name it does not know is not passed on to the next.
bool LayoutKinds::setProperty(LayoutElement& e, const std::string& n, const json& v) {
    if (e.layoutData) {
        auto f = num(v);
        float* slot = n == "top"                ? &e.layoutData->top
                      : n == "right"            ? &e.layoutData->right
                      : n == "bottom"           ? &e.layoutData->bottom
                      : n == "left"             ? &e.layoutData->left
                      : n == "horizontalCenter" ? &e.layoutData->horizontalCenter
                      : n == "verticalCenter"   ? &e.layoutData->verticalCenter
                                                : nullptr;
        // An unknown name is refused, but a known one is always accepted: a value that is not a
        // number, such as null, stores NaN in place of the old distance.
        if (!slot) return false;
        *slot = f ? *f : NAN;
        return true;
    }
    if (e.layout) {
        if (auto* h = dynamic_cast<HorizontalLayout*>(e.layout.get())) return setLinear(*h, n, v);
        if (auto* vl = dynamic_cast<VerticalLayout*>(e.layout.get())) return setLinear(*vl, n, v);
        return false;
    }
    if (!e.object) return false;
    auto* ctl = dynamic_cast<UIControl*>(e.object.get());
    if (ctl && n == "styleName") {
        // Style name, text and label treat a value that is not a string as empty, so null clears
        // them and still returns true.
        ctl->setStyleName(v.is_string() ? v.get<std::string>() : "");
        return true;
    }
    if (auto* lab = dynamic_cast<Label*>(e.object.get())) {
        if (n == "text") {
            lab->setText(v.is_string() ? v.get<std::string>() : "");
            return true;
        }
    }
    if (auto* bt = dynamic_cast<Button*>(e.object.get())) {
        if (n == "label") {
            bt->setLabel(v.is_string() ? v.get<std::string>() : "");
            return true;
        }
    }
    if (ctl && n == "isEnabled" && v.is_boolean()) {
        ctl->setEnabled(v.get<bool>());
        return true;
    }
    if (auto* img = dynamic_cast<Image*>(e.object.get())) {
        // Only a JSON unsigned integer counts as a colour. A parsed 255 passes, while -1, 255.0 or
        // a json made from a signed C++ int falls through to setDisplay and returns false.
        if (n == "color" && v.is_number_unsigned()) {
            img->setColor(v.get<uint32_t>());
            return true;
        }
    }
    return setDisplay(*e.object, n, v);
}

bool LayoutKinds::setProperty(LayoutElement& e, const std::string& n, const LayoutElement& v) {
    // The casts here also cover an element without an object: casting a null pointer gives null,
    // so each branch refuses it.
    auto* ctl = dynamic_cast<UIControl*>(e.object.get());
    if (n == "layoutData" && ctl) {
        // An empty element passes and sets null, which takes the old layout data away. An element
        // holding something else is refused. "layout" below follows the same rule.
        if (!v.layoutData && !v.empty()) return false;
        ctl->setLayoutData(v.layoutData);
        return true;
    }
    if (n == "layout") {
        auto* g = dynamic_cast<LayoutGroup*>(e.object.get());
        if (!g || (!v.layout && !v.empty())) return false;
        g->setLayout(v.layout);
        return true;
    }
    if (n == "texture") {
        auto* img = dynamic_cast<Image*>(e.object.get());
        // Unlike a layout, a texture cannot be cleared this way: an element without one is
        // refused.
        if (!img || !v.texture) return false;
        img->setTexture(v.texture);
        return true;
    }
    return false;
}

}  // namespace platform
