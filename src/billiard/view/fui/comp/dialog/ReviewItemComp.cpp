/*
 * Builds the fixed layout of a review row once and leaves its labels without text, to be filled
 * through the accessors. Parts are anchored to the row's edges in design units, while the row and
 * its background are sized with the screen factor. Touch is turned off on each part above the
 * background, so a tap on a label counts as a tap on the row.
 */
#include "billiard/view/fui/comp/dialog/ReviewItemComp.h"

#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/comp/common/TrickFinishTagComp.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

ReviewItemComp::ReviewItemComp() {
    const float f = static_cast<float>(FUIUtils::factor());
    _view = FUIUtils::genAnchorLayoutGroup();
    _view->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT) * f);
    // The grid of the shipped art, which keeps a 16 px rim.
    _bg = BaseThemes::nineSlice("bgRankType0000", {16, 16, 88, 28}, f);
    _bg->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT) * f);
    // The background takes the row's taps: every other part lets them through.
    _view->addChild(_bg);

    json t = {{"l", 12}, {"t", 5}};
    _titleLab = FUIUtils::genLabel(&t, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _view->addChild(_titleLab);
    json d = {{"r", 12}, {"t", 7}};
    _dateLab = FUIUtils::genLabel(&d, std::string(StyleNames::LABEL_RIGHT_SMALL));
    _view->addChild(_dateLab);
    json s = {{"l", 12}, {"b", 6}};
    _shotsLab = FUIUtils::genLabel(&s, std::string(StyleNames::LABEL_LEFT_SMALL));
    _view->addChild(_shotsLab);
    json w = {{"l", 200}, {"b", 6}};
    _winLab = FUIUtils::genLabel(&w, std::string(StyleNames::LABEL_LEFT_SMALL));
    _view->addChild(_winLab);
    json wa = {{"r", 12}, {"b", 6}};
    _watchedLab = FUIUtils::genLabel(&wa, std::string(StyleNames::LABEL_RIGHT_SMALL));
    _view->addChild(_watchedLab);
    json tag = {{"r", 4}, {"b", 2}};
    auto sharedTag = std::make_shared<TrickFinishTagComp>(&tag);
    sharedTag->setIsFinish(true);
    // A bare pointer into the tag, usable only as long as _sharedSpr keeps the tag alive.
    _sharedLab = sharedTag->lab();
    _sharedSpr = sharedTag;
    // Hidden at first, because it shares the bottom right corner with the watch count.
    _sharedSpr->setVisible(false);
    _view->addChild(_sharedSpr);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (platform::DisplayObject* o :
         {static_cast<platform::DisplayObject*>(_titleLab.get()),
          static_cast<platform::DisplayObject*>(_dateLab.get()),
          static_cast<platform::DisplayObject*>(_shotsLab.get()),
          static_cast<platform::DisplayObject*>(_winLab.get()),
          static_cast<platform::DisplayObject*>(_watchedLab.get()), _sharedSpr.get()})
        o->setTouchable(false);
    _view->setTouchable(true);
}

}  // namespace billiard
