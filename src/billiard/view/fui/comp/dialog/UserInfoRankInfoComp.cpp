/*
 * Builds a fixed-size statistics panel entirely in its constructor: a tab bar on top, a nine-slice
 * background below it, and label pairs over that background. Nothing is laid out again later, so
 * both label arrays must be filled here, because the header's getters hand out their raw pointers.
 * Sizes set directly are multiplied by the FUIUtils factor, while the json positions are passed on
 * unscaled.
 */
#include "billiard/view/fui/comp/dialog/UserInfoRankInfoComp.h"

#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UserInfoRankInfoComp::UserInfoRankInfoComp() {
    setName("userInfoRankInfoComp");
    const float f = static_cast<float>(FUIUtils::factor());
    setLayout(std::make_shared<platform::AnchorLayout>());
    setSize(WIDTH * f, HEIGHT * f);

    _tabBar = std::make_shared<platform::TabBar>();
    _tabBar->setName("tabBar");
    _tabBar->setSize((WIDTH - 40) * f, 40 * f);
    json tab = {{"h", 0}, {"t", 0}};
    FUIUtils::setProperties(_tabBar.get(), &tab);
    _tabBar->setLabels({"", "", ""});
    addChild(_tabBar);

    auto box = BaseThemes::nineSlice("bgTxt0000", {9, 8, 36, 33});
    box->setSize((WIDTH - 40) * f, 158 * f);
    box->setPosition(20 * f, 46 * f);
    addChild(box);
    const char* titles[4] = {"wlctTxt", "wrtTxt", "wgtTxt", "lgtTxt"};
    const char* values[4] = {"wlcTxt", "wrTxt", "wgTxt", "lgTxt"};
    for (int i = 0; i < 4; ++i) {
        // Rows start at 58, 94, 130 and 166, inside the box that spans 46 to 204.
        const double top = 58 + 36 * i;
        // With r and l both 226, a title ends at 440 - 226 = 214 and its value starts at 226.
        json t = {{"r", WIDTH / 2 + 6}, {"t", top}};
        _titles[i] = FUIUtils::genLabel(&t, std::string("LABEL_REGULAR_RIGHT"));
        _titles[i]->setName(titles[i]);
        addChild(_titles[i]);
        json v = {{"l", WIDTH / 2 + 6}, {"t", top}};
        _values[i] = FUIUtils::genLabel(&v, std::string("LABEL_REGULAR_LEFT"));
        _values[i]->setName(values[i]);
        addChild(_values[i]);
    }
}

UserInfoRankInfoComp::~UserInfoRankInfoComp() = default;

}  // namespace billiard
