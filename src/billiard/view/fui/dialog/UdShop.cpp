/*
 * Builds the shop's tree in one constructor and leaves it to the owner to decide what shows. The
 * grid, the cue rows and the failure text share the panel area and start hidden, as do the max
 * text, the earn group and the spinners. The order of the addChild calls is the stacking order:
 * icons lie over the tab bar, the touch cover over all earlier parts, and the main spinner over
 * the cover. Positions set directly are multiplied by _sFactor, while those in json are passed
 * unscaled.
 */
#include "billiard/view/fui/dialog/UdShop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Quad.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdShop::UdShop(const std::vector<std::vector<std::string>>& tabIcons, std::shared_ptr<ShopCueRows> cueRows)
    : _cueRows(std::move(cueRows)) {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    const double contentH = HEIGHT - 64;
    _content = FUIUtils::genLayoutGroup();
    _content->setWidth(static_cast<float>(WIDTH) * f);

    // Tabs: empty labels, an icon over each.
    const double tabW = ItemsShopItem::WIDTH, tabH = 44;
    _tabBar = std::make_shared<platform::TabBar>();
    _tabBar->setName("tabBar");
    _tabBar->setSize(static_cast<float>(tabW) * f, static_cast<float>(tabH) * f);
    _tabBar->setPosition(static_cast<float>(PANEL_X) * f, 6 * f);
    _tabBar->setLabels(std::vector<std::string>(tabIcons.size(), ""));
    _content->addChild(_tabBar);
    // The lower bound of 1 avoids a division by zero when there are no tabs.
    const double each = tabW / std::max<size_t>(1, tabIcons.size());
    for (size_t i = 0; i < tabIcons.size(); ++i) {
        auto holder = FUIUtils::genLayoutGroup();
        // The icons lie over the tab bar, so they must let touches through for the tabs to be
        // selectable.
        holder->setTouchable(false);
        const auto& names = tabIcons[i];
        for (size_t k = 0; k < names.size(); ++k) {
            // The cue pictures come with the cue art; the plain cue stands in until then.
            const bool known = common::A::getTexture(names[k]) != nullptr;
            auto img = FUIUtils::genImage(known || names.size() == 1 ? names[k] : "imgCue0000");
            img->setName("tabIcon" + std::to_string(i));
            img->setTouchable(false);
            float s = f;
            float w = 0, h = 0;
            if (img->texture()) {
                w = img->texture()->width(), h = img->texture()->height();
                // A single icon keeps its proportions inside the tab, less 16 in width and 10 in
                // height. With each = 100, a 96 x 68 texture gives min(84 / 96, 34 / 68) = 0.5.
                // The lower bounds of 1 guard against empty textures.
                s = static_cast<float>(
                        std::min((each - 16) / std::max(w, 1.0f), (tabH - 10) / std::max(h, 1.0f))) *
                    f;
                if (names.size() > 1) {
                    // Two cue pictures crossed at the tab's middle, each turned about its own
                    // centre to lie along a diagonal of the tab, as long as the tab holds.
                    const double room = each - 16, roomH = tabH - 8;
                    // a is the angle of the diagonal above the horizontal. An upright picture laid
                    // along it covers h * c + w * n across and h * n + w * c down, and the tighter
                    // side sets the scale. With each = 64 the room is 48 x 36, so c = 0.8 and n =
                    // 0.6; a 10 x 100 picture covers 86 x 68, and the scale is min(48 / 86, 36 /
                    // 68), about 0.53.
                    const double a = std::atan2(roomH, room), c = std::cos(a), n = std::sin(a);
                    s = static_cast<float>(std::min(room / (h * c + w * n), roomH / (h * n + w * c))) * f;
                    img->setPivot(w / 2, h / 2);
                    // The picture stands upright, so it turns by 90 degrees less a to reach the
                    // diagonal: about 53 degrees in the example, the first one way and the second
                    // the other.
                    const float turn = static_cast<float>(std::numbers::pi / 2 - a);
                    img->setRotation(k == 0 ? turn : -turn);
                }
            }
            img->setScale(s);
            const float cx = static_cast<float>(PANEL_X + each * (double(i) + 0.5)) * f;
            const float cy = static_cast<float>(6 + tabH / 2) * f;
            // Crossed pictures have their pivot in the middle and go right onto the tab's centre;
            // a single one is placed by its top left corner, half its scaled size away.
            if (names.size() > 1)
                img->setPosition(cx, cy);
            else
                img->setPosition(cx - w * s / 2, cy - h * s / 2);
            holder->addChild(img);
            // The list is flat: with 1, 2 and 1 pictures per tab, the third tab's icon is at index
            // 3. Don't index it by tab once a tab has two pictures.
            _tabIcons.push_back(img);
        }
        _content->addChild(holder);
    }

    _items = std::make_shared<ItemsShopItem>();
    _items->setPosition(static_cast<float>(PANEL_X) * f, static_cast<float>(PANEL_Y) * f);
    _items->setVisible(false);
    _content->addChild(_items);
    // Both the rows and their view may be null, in which case cueRowsView() returns null.
    // Otherwise the view takes the same place as the grid, so only one of the two should be
    // visible.
    if (_cueRows) {
        _cueRowsView = _cueRows->view();
        if (_cueRowsView) {
            _cueRowsView->setPosition(static_cast<float>(PANEL_X) * f, static_cast<float>(PANEL_Y) * f);
            _cueRowsView->setVisible(false);
            _content->addChild(_cueRowsView);
        }
    }
    json fl = {{"x", PANEL_X + 20}, {"y", 170}, {"wi", ItemsShopItem::WIDTH - 40}};
    _failLab = FUIUtils::genLabel(&fl, std::string(StyleNames::LABEL_ML_REGULAR_CENTER));
    _failLab->setName("failLab");
    _failLab->setWordWrap(true);
    _failLab->setVisible(false);
    _content->addChild(_failLab);

    // The balance column.
    auto colBg = BaseThemes::nineSlice("bgTxt0000", {9, 8, 36, 33});
    colBg->setSize(static_cast<float>(WIDTH - COLUMN_X - 20) * f, static_cast<float>(contentH - 12) * f);
    colBg->setPosition(static_cast<float>(COLUMN_X) * f, 6 * f);
    _content->addChild(colBg);
    auto val = [&](int type, double y, const char* name) {
        json p = {{"x", COLUMN_X + 14}, {"y", y}};
        auto v = std::make_shared<UserValComp>(type, false, 0, 32, &p);
        v->setName(name);
        _content->addChild(v);
        return v;
    };
    _diamonds = val(UserValComp::DIAMOND, 22, "diamondsVal");
    _coins = val(UserValComp::COIN, 70, "coinsVal");
    _hearts = val(UserValComp::HEART, 118, "heartsVal");
    json hb = {{"x", WIDTH - 20 - 90}, {"y", 114}};
    _buyHeartBt = FUIUtils::genButton(&hb, 80, 34);
    _buyHeartBt->setName("buyHeartBt");
    _content->addChild(_buyHeartBt);
    // Shares the spot of the heart button, which starts visible; the owner has to swap the two.
    json ml = {{"x", WIDTH - 20 - 90}, {"y", 120}, {"wi", 80}};
    _maxLab = FUIUtils::genLabel(&ml, std::string(StyleNames::LABEL_REGULAR_CENTER));
    _maxLab->setName("maxLab");
    _maxLab->setVisible(false);
    _content->addChild(_maxLab);
    _aims = val(UserValComp::G_AIM, 166, "aimsVal");

    json eg = {{"x", COLUMN_X + 14}, {"y", contentH - 76}};
    _earnGroup = FUIUtils::genLayoutGroup(&eg);
    _earnGroup->setName("earnGroup");
    _earnGroup->setVisible(false);
    _earnBt = FUIUtils::genButton(nullptr, WIDTH - COLUMN_X - 48, 46);
    _earnBt->setName("earnBt");
    _earnGroup->addChild(_earnBt);
    auto earnIcon = FUIUtils::genImage("iconDiamond0000");
    earnIcon->setScale(0.45f * f);
    // The icon lies over the button, so a touch on it has to fall through to the button.
    earnIcon->setTouchable(false);
    earnIcon->setPosition(8 * f, 10 * f);
    _earnGroup->addChild(earnIcon);
    _content->addChild(_earnGroup);
    json ew = {{"x", WIDTH - 20 - 44}, {"y", contentH - 124}};
    _earnWait = WaitComp::getWaitMc(&ew);
    _earnWait->setName("earnWait");
    _earnWait->setVisible(false);
    _content->addChild(_earnWait);

    // The wait spinner over a cover that takes every touch below the title bar.
    auto cover = std::make_shared<platform::Quad>(static_cast<float>(WIDTH) * f,
                                                  static_cast<float>(contentH) * f, 0x000000);
    // Fully transparent, so it blocks touches without dimming the shop; it has to be made visible
    // to take effect.
    cover->setAlpha(0);
    cover->setName("waitDisable");
    cover->setVisible(false);
    _waitDisable = cover;
    _content->addChild(cover);
    json wc = {{"x", PANEL_X + ItemsShopItem::WIDTH / 2 - 20}, {"y", 170}};
    _waitComp = WaitComp::getWaitMc(&wc);
    _waitComp->setVisible(false);
    _content->addChild(_waitComp);

    setContent(_content);
    DialogFit::toScreen(*this, static_cast<float>(WIDTH), static_cast<float>(HEIGHT), f);
}

}  // namespace billiard
