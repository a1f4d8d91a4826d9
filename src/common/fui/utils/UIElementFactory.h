#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/LayoutElement.h"

namespace common {

// Makes one element of a layout file: the kind from "customParams"."customComponentClass" or
// "cls" (the closed kind list only), the constructor arguments, then the parameters in rank
// order with the geometry ones multiplied by the 2D scale factor.
class UIElementFactory {
  public:
    static const std::vector<std::string> NEED_SCALE_PAMAM;
    // "x","y" 1; "width","height" 2; "scaleX","scaleY" 3; "rotation" 4; anything else 0.
    static int paramRank(const std::string& name);
    // Names sorted by rank, the file's order kept among equals.
    static std::vector<std::string> sortParams(const std::vector<std::string>& names);
    static bool needsScale(const std::string& name);
    static bool create(const nlohmann::json& node, platform::LayoutElement& out, std::string& error);
    // The factor in force; tests may pin one (0 follows the screen again).
    static double scaleFactor();
    static void setScaleFactorOverride(double f);

  private:
    static bool createAt(const nlohmann::json& node, platform::LayoutElement& out, std::string& error,
                         int depth);
};

}  // namespace common
