/*
 * Builds two badges from the same picture, each adding the label after the image so that it draws
 * on top. Owners set the text later through the label accessors.
 */
#include "billiard/view/fui/NewTagComp.h"

#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

NewTagComp::NewTagComp(json* props, double sx, double sy, const std::string& style) {
    FUIUtils::setLayougGroupProperties(this, props);
    // Set after the properties, so the anchor layout replaces any layout they chose.
    setLayout(std::make_shared<platform::AnchorLayout>());
    json img = {{"sx", sx}, {"sy", sy}};
    addChild(FUIUtils::genImage("imgNewTag0000", &img));
    json l = {{"h", 0}, {"v", 0}};
    _lab = FUIUtils::genLabel(&l, style);
    addChild(_lab);
}

UserLvlComp::UserLvlComp(json* props) {
    json local;
    json& o = props ? *props : local;
    // A null or non-object value becomes an empty object, as "lt" needs one to be stored in.
    if (!o.is_object()) o = json::object();
    o["lt"] = "anc";
    FUIUtils::setLayougGroupProperties(this, &o);
    json img = {{"sx", 0.98}, {"sy", 0.77}};
    addChild(FUIUtils::genImage("imgNewTag0000", &img));
    json l = {{"h", 0}, {"v", 0}};
    _lab = FUIUtils::genLabel(&l, std::string("LABEL_CENTER_TINY"));
    addChild(_lab);
}

}  // namespace billiard
