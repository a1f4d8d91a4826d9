/*
 * Builds one tappable row of the leaderboard overview and fills in its place texts. The
 * constructor lays a background and four labels into a group and ends with clearPlaces, so a new
 * row shows empty places until setPlaces is called. Both methods write the same labels, and
 * setPlaces turns numbers into text through placeText.
 */
#include "billiard/view/dialog/RankTypeItem.h"

#include "billiard/configs/S.h"
#include "billiard/model/RankDatasProxy.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

RankTypeItem::RankTypeItem(int32_t rankType) : _rankType(rankType) {
    const float f = static_cast<float>(FUIUtils::factor());
    _view = FUIUtils::genAnchorLayoutGroup();
    _view->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT) * f);
    _bg = BaseThemes::nineSlice("bgRankType0000", {16, 16, 88, 28}, f);
    _bg->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT) * f);
    // The background is the row's hit area: a group is hit only through its children.
    _view->addChild(_bg);
    // A board kept for all time only gets a "v" of 0 instead of a "t" of 6, and its month and week
    // labels are hidden. Those labels are still created, so setPlaces and clearPlaces can write to
    // them without testing the board's type.
    const bool twoLines = !RankDatasProxy::isOnlyAllTimeRank(rankType);
    json n = {{"l", 16}, {twoLines ? "t" : "v", twoLines ? 6 : 0}};
    _name = FUIUtils::genLabel(&n, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _name->setText(RankDatasProxy::getRankName(rankType));
    _view->addChild(_name);
    json a = {{"r", 16}, {twoLines ? "t" : "v", twoLines ? 6 : 0}};
    _all = FUIUtils::genLabel(&a, std::string(StyleNames::LABEL_REGULAR_RIGHT));
    _view->addChild(_all);
    json m = {{"l", 16}, {"b", 6}};
    _month = FUIUtils::genLabel(&m, std::string(StyleNames::LABEL_LEFT_SMALL));
    json w = {{"r", 16}, {"b", 6}};
    _week = FUIUtils::genLabel(&w, std::string(StyleNames::LABEL_RIGHT_SMALL));
    _month->setVisible(twoLines);
    _week->setVisible(twoLines);
    _view->addChild(_month);
    _view->addChild(_week);
    // The labels lie over the background, so they must not take touches themselves.
    for (auto* l : {_name.get(), _all.get(), _month.get(), _week.get()}) l->setTouchable(false);
    _view->setTouchable(true);
    clearPlaces();
}

// For example, 3 gives "3", while 0 and -1 both give the not-ranked text.
std::string RankTypeItem::placeText(int32_t place) {
    return place > 0 ? std::to_string(place) : S::rankNotRanked();
}

void RankTypeItem::setPlaces(int32_t all, int32_t month, int32_t week) {
    _all->setText(placeText(all));
    _month->setText(S::rankMonth() + ":" + placeText(month));
    _week->setText(S::rankWeek() + ":" + placeText(week));
}

// Leaves the place itself blank rather than "not ranked", which would be a false answer before the
// places are known.
void RankTypeItem::clearPlaces() {
    _all->setText("");
    _month->setText(S::rankMonth() + ":");
    _week->setText(S::rankWeek() + ":");
}

}  // namespace billiard
