#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/LayoutElement.h"

namespace platform {

// The closed set of element kinds a layout file may name: nothing outside this list can ever be
// created from a file. Each kind knows its constructor arguments and the properties it takes.
class LayoutKinds {
  public:
    static constexpr const char* SPRITE = "platform.display.Sprite";
    static constexpr const char* LAYOUT_GROUP = "platform.ui.LayoutGroup";
    static constexpr const char* LABEL = "platform.ui.Label";
    static constexpr const char* BUTTON = "platform.ui.Button";
    static constexpr const char* IMAGE = "platform.display.Image";
    static constexpr const char* NINE_SLICE_IMAGE = "platform.display.NineSliceImage";
    static constexpr const char* TEXTURE = "platform.display.Texture";
    static constexpr const char* THREE_SLICE_TEXTURES = "platform.display.ThreeSliceTextures";
    static constexpr const char* NINE_SLICE_TEXTURES = "platform.display.NineSliceTextures";
    static constexpr const char* ANCHOR_LAYOUT = "platform.ui.AnchorLayout";
    static constexpr const char* ANCHOR_LAYOUT_DATA = "platform.ui.AnchorLayoutData";
    static constexpr const char* HORIZONTAL_LAYOUT = "platform.ui.HorizontalLayout";
    static constexpr const char* VERTICAL_LAYOUT = "platform.ui.VerticalLayout";

    static const std::vector<std::string>& names();
    static bool known(const std::string& kind);
    static bool isTextureKind(const std::string& kind);
    static bool isContainerKind(const std::string& kind);

    // One constructor argument: a plain value or a created element.
    struct Arg {
        nlohmann::json value;
        LayoutElement element;
        bool isElement = false;
    };
    // Builds an element of a known kind; none for an unknown kind, more than nine arguments or
    // arguments the kind cannot take.
    static std::optional<LayoutElement> construct(const std::string& kind, const std::vector<Arg>& args);
    // Sets a property from a plain value; false when the element has no such property.
    static bool setProperty(LayoutElement& e, const std::string& name, const nlohmann::json& value);
    // Sets a property from a created element ("layout", "layoutData", "texture"); false when
    // the element has no such property.
    static bool setProperty(LayoutElement& e, const std::string& name, const LayoutElement& value);
};

}  // namespace platform
