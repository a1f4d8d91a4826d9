/*
 * Declares static helpers that build labels, buttons, images and layout groups, and setters that
 * apply a property object to a control that already exists. The two halves share one vocabulary:
 * the short JSON keys below, so an object made for a factory can also be handed to a setter.
 * Factories take the object by mutable pointer because they write into it; setters take it const
 * and leave it as it was. An object reused for a second factory call therefore still carries what
 * the first call wrote.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "common/fui/utils/UiKitComps.h"
#include "platform/display/Image.h"
#include "platform/ui/AnchorLayoutData.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ToggleGroup.h"

namespace common {

// Factories of controls described by short-key property objects ({"t": 380, "h": 0, "s": ...}).
// Lengths in an object are design lengths multiplied by the 2D scale factor; the factories
// write what they decide (style, layout type, size) back into the object they are given.
class FUIUtils {
  public:
    using Props = nlohmann::json;
    // The four edge keys and the two centre keys are the six anchor keys. An object with none of
    // them, such as {"wi": 100}, yields no anchor data from genAnchorLayoutOtherDataByObj.
    static constexpr const char* LEFT = "l";
    static constexpr const char* RIGHT = "r";
    static constexpr const char* TOP = "t";
    static constexpr const char* BOTTOM = "b";
    static constexpr const char* HORIZONTAL_CENTER = "h";
    static constexpr const char* VERTICAL_CENTER = "v";
    static constexpr const char* STYLE_NAME = "s";
    static constexpr const char* WIDTH = "wi";
    static constexpr const char* HEIGHT = "he";
    static constexpr const char* X = "x";
    static constexpr const char* Y = "y";
    static constexpr const char* SCALE_X = "sx";
    static constexpr const char* SCALE_Y = "sy";
    static constexpr const char* ROTATION = "ro";
    // Holds one of the three layout type values that follow, "hor", "ver" or "anc". The values are
    // text stored in property objects, so changing one also breaks objects that spell it out
    // literally.
    static constexpr const char* LAYOUT_TYPE = "lt";
    static constexpr const char* HORIZONTAL_LAYTOU_TYPE = "hor";
    static constexpr const char* VERTICAL_LAYTOU_TYPE = "ver";
    static constexpr const char* ANCHOR_LAYTOU_TYPE = "anc";
    static constexpr const char* GAP = "gap";
    static constexpr const char* FIRST_GAP = "fgap";
    static constexpr const char* H_ALIGN = "ha";
    static constexpr const char* V_ALIGN = "va";

    // The 2D scale factor: at 0.5 a design length of 380 stands for 190.
    static double factor();

    // An absent style name is distinct from an empty one, hence the optional.
    static std::shared_ptr<platform::Label> genLabel(
        Props* obj = nullptr, const std::optional<std::string>& styleName = std::nullopt);
    // Takes the parts of genLabel in the other order: the style is required and comes first, the
    // object may be left out.
    static std::shared_ptr<platform::Label> genLabelWithStyleName(const std::string& styleName,
                                                                  Props* obj = nullptr);
    // Width and height are optionals, so a size that was not given can be told from a size of 0.
    static std::shared_ptr<platform::Button> genButton(Props* obj = nullptr,
                                                       std::optional<double> width = std::nullopt,
                                                       std::optional<double> height = std::nullopt,
                                                       bool red = false);
    static std::shared_ptr<platform::Image> genImage(const std::string& textureName, Props* obj = nullptr);
    static std::shared_ptr<platform::LayoutGroup> genImageInLayoutGroup(const std::string& textureName,
                                                                        Props* obj = nullptr);
    static std::shared_ptr<platform::LayoutGroup> genLayoutGroup(Props* obj = nullptr);
    static std::shared_ptr<platform::LayoutGroup> genHorizontalLayoutGroup(
        Props* obj = nullptr, double gap = 10, const std::string& vAlign = "middle");
    static std::shared_ptr<platform::LayoutGroup> genVerticalLayoutGroup(
        Props* obj = nullptr, double gap = 10, const std::string& hAlign = "center");
    static std::shared_ptr<platform::LayoutGroup> genAnchorLayoutGroup(Props* obj = nullptr);
    // With no arguments both centre offsets are 0, which centres the element on both axes. Pass
    // nullopt for an axis to leave it unset; passing 0 is not the same.
    static platform::AnchorLayoutDataPtr genAnchorLayoutCenterData(std::optional<double> h = 0,
                                                                   std::optional<double> v = 0);
    // The arguments run left, top, right, bottom, then the two centres, which is not the order of
    // the key constants above. They are all plain numbers, so a swapped pair still compiles: ({},
    // 10) sets top to 10 and leaves the other five unset.
    static platform::AnchorLayoutDataPtr genAnchorLayoutOtherData(
        std::optional<double> l = {}, std::optional<double> t = {}, std::optional<double> r = {},
        std::optional<double> b = {}, std::optional<double> h = {}, std::optional<double> v = {});
    // Null when the object is missing or names none of the six anchor keys.
    static platform::AnchorLayoutDataPtr genAnchorLayoutOtherDataByObj(const Props* obj, bool scale = true);

    // The setters are split by the type they need, from any display object to layout groups. They
    // borrow both pointers and take no ownership.
    static void setProperties(platform::UIControl* control, const Props* obj);
    static void setDiaplayObjectProperties(platform::DisplayObject* o, const Props* obj);
    static void setLayougGroupProperties(platform::LayoutGroup* g, const Props* obj);
    static void setRadioSelectItem(platform::ToggleGroup* group, const std::vector<nlohmann::json>& values,
                                   const nlohmann::json& value);
    static void resetDisplayObject(platform::DisplayObject* o);
    static void disposeDisplayObjectContainer(platform::DisplayContainer* c);
    // Marks an object let go: listeners dropped, an image's texture released.
    static void dispose(platform::DisplayObject* o);
    static std::shared_ptr<UiKitComps> getUiKitComps(const platform::DisplayContainerPtr& root);
};

}  // namespace common
