/*
 * Turns a JSON layout node into a LayoutElement. The node's kind is settled first; texture kinds
 * are then filled from the texture store, while other kinds are constructed from their arguments
 * and given their params in a fixed order, with lengths scaled. Arguments and params may
 * themselves be elements, which are built by recursion with a depth count. A failure at any level
 * ends the whole build with false and a message in err. The output may be partly filled by then,
 * so use it only after true.
 */
#include "common/fui/utils/UIElementFactory.h"

#include <algorithm>

#include "common/fui/utils/A.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/utils/ScreenUtils.h"
#include "platform/ui/LayoutKinds.h"

namespace common {

using nlohmann::json;
using platform::LayoutElement;
using platform::LayoutKinds;

namespace {
// In force only while above 0; setting 0 returns to the measured screen factor.
double g_override = 0;
// Elements inside elements (constructor arguments, element-valued parameters) nest a few levels
// in real layouts; a file nesting them deeper is refused before it can exhaust the stack.
constexpr int kMaxElementDepth = 16;

// The text of a member, "" when it is absent or not text.
std::string textOf(const json& node, const char* key) {
    auto it = node.find(key);
    return it != node.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Params of a texture node are not read. Kinds other than the plain texture also need a scaleRatio
// array, whose entries are fractions of the texture's size.
bool makeTexture(const std::string& kind, const json& node, LayoutElement& out, std::string& err) {
    std::string name = textOf(node, "textureName");
    auto tex = A::getTexture(name);
    if (!tex) {
        err = "no texture " + name;
        return false;
    }
    out.texture = tex;
    if (kind == LayoutKinds::TEXTURE) return true;
    auto r = node.find("scaleRatio");
    if (r == node.end() || !r->is_array()) {
        err = "slice texture " + name + " without scaleRatio";
        return false;
    }
    // Missing or non-numeric entries count as 0, so a short array is accepted.
    auto at = [&](size_t i) { return i < r->size() && (*r)[i].is_number() ? (*r)[i].get<float>() : 0.f; };
    float tw = tex->width(), th = tex->height();
    if (kind == LayoutKinds::NINE_SLICE_TEXTURES) {
        out.slices = LayoutElement::Slices::Nine;
        // A 100 x 60 texture with ratios 0.2, 0.5, 0.6, 0.1 gives the grid 20, 30, 60, 6.
        out.grid = {tw * at(0), th * at(1), tw * at(2), th * at(3)};
    } else {
        out.slices = LayoutElement::Slices::Three;
        // Horizontal unless the third entry is text other than "horizontal". A 200 wide texture
        // with 0.3 and 0.4 then gets a first part of 60 and a middle of 80.
        out.horizontal = r->size() < 3 || !(*r)[2].is_string() || (*r)[2].get<std::string>() == "horizontal";
        float len = out.horizontal ? tw : th;
        out.first = len * at(0);
        out.middle = len * at(1);
    }
    return true;
}
}  // namespace

const std::vector<std::string> UIElementFactory::NEED_SCALE_PAMAM = {
    "x",       "y",   "width", "height", "scaleX", "scaleY",           "gap",
    "padding", "top", "right", "bottom", "left",   "horizontalCenter", "verticalCenter"};

int UIElementFactory::paramRank(const std::string& n) {
    if (n == "x" || n == "y") return 1;
    if (n == "width" || n == "height") return 2;
    if (n == "scaleX" || n == "scaleY") return 3;
    if (n == "rotation") return 4;
    return 0;
}

// Unranked names go first, then position, size, scale and rotation. The sort is stable, so equal
// ranks keep their order: gap, rotation, text, width, x becomes gap, text, x, width, rotation.
std::vector<std::string> UIElementFactory::sortParams(const std::vector<std::string>& names) {
    std::vector<std::string> out = names;
    std::stable_sort(out.begin(), out.end(),
                     [](const std::string& a, const std::string& b) { return paramRank(a) < paramRank(b); });
    return out;
}

bool UIElementFactory::needsScale(const std::string& n) {
    return std::find(NEED_SCALE_PAMAM.begin(), NEED_SCALE_PAMAM.end(), n) != NEED_SCALE_PAMAM.end();
}

double UIElementFactory::scaleFactor() {
    if (g_override > 0) return g_override;
    // Before the screen is measured every length stays as designed.
    double f = ScreenUtils::gpu2dScaleFactor();
    return f > 0 ? f : 1;
}
void UIElementFactory::setScaleFactorOverride(double f) {
    g_override = f;
}

bool UIElementFactory::create(const json& node, LayoutElement& out, std::string& err) {
    return createAt(node, out, err, 0);
}

bool UIElementFactory::createAt(const json& node, LayoutElement& out, std::string& err, int depth) {
    // The outermost node has depth 0, so depth 16 is still built and 17 is refused.
    if (depth > kMaxElementDepth) {
        err = "layout elements nested too deeply";
        return false;
    }
    if (!node.is_object()) {
        err = "layout node is no object";
        return false;
    }
    std::string kind = textOf(node, "cls");
    auto cp = node.find("customParams");
    if (cp != node.end() && cp->is_object()) {
        auto cc = cp->find("customComponentClass");
        // The text "null" stands for no custom class. A known custom class replaces cls; an
        // unknown one is traced and cls stays in use, so the layout still loads.
        if (cc != cp->end() && cc->is_string() && cc->get<std::string>() != "null") {
            std::string custom = cc->get<std::string>();
            if (LayoutKinds::known(custom)) {
                kind = custom;
            } else {
                FuiTrace::trace("Class " + custom + " can't be instantiated.");
            }
        }
    }
    if (!LayoutKinds::known(kind)) {
        err = "unknown element kind " + kind;
        return false;
    }
    if (LayoutKinds::isTextureKind(kind)) return makeTexture(kind, node, out, err);

    std::vector<LayoutKinds::Arg> args;
    auto ca = node.find("constructorParams");
    if (ca != node.end() && ca->is_array()) {
        for (auto& a : *ca) {
            LayoutKinds::Arg arg;
            // An object with a "value" member is a plain argument, passed on unscaled. Everything
            // else is taken for an element, so a bare number in the array fails the whole node.
            if (a.is_object() && a.contains("value")) {
                arg.value = a["value"];
            } else {
                if (!createAt(a, arg.element, err, depth + 1)) return false;
                arg.isElement = true;
            }
            args.push_back(std::move(arg));
        }
    }
    auto made = LayoutKinds::construct(kind, args);
    if (!made) made = LayoutKinds::construct(kind, {});  // a failed construction is retried bare
    if (!made) {
        err = "cannot construct " + kind;
        return false;
    }
    out = std::move(*made);

    auto params = node.find("params");
    if (params == node.end() || !params->is_object()) return true;
    std::vector<std::string> names;
    for (auto it = params->begin(); it != params->end(); ++it) names.push_back(it.key());
    double f = scaleFactor();
    for (auto& n : sortParams(names)) {
        const json& v = (*params)[n];
        // Checked before scaling: an object with "cls" is an element to build, whereas other
        // objects are passed on as plain values.
        if (v.is_object() && v.contains("cls")) {
            LayoutElement sub;
            if (!createAt(v, sub, err, depth + 1)) return false;
            LayoutKinds::setProperty(out, n, sub);
            continue;
        }
        // At a factor of 0.5 a width of 200 is set as 100, while rotation is not in the list and
        // keeps its value. Text in a scaled property also passes unchanged.
        if (needsScale(n) && v.is_number()) {
            LayoutKinds::setProperty(out, n, json(v.get<double>() * f));
        } else {
            LayoutKinds::setProperty(out, n, v);
        }
    }
    return true;
}

}  // namespace common
