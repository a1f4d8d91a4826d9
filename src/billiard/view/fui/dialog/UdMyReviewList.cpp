/*
 * Builds the review dialog from top to bottom: tabs, a list panel with a fixed set of row
 * components, paging controls and a hint box. The rows are created once and stay in place, so
 * paging means refilling these same rows through items(i), not creating new ones. Tabs, row
 * contents and texts are left to the code that drives the view. Inside the list panel the order of
 * adding matters: background, rows, then the empty label and the spinner on top.
 */
#include "billiard/view/fui/dialog/UdMyReviewList.h"

#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double DIALOG_W = 500, DIALOG_H = 735, TITLE_H = 70;
// Offsets are measured from the top of the body, below the title. The list ends at 56 + 453 = 509,
// the arrows start at 515, and the hint box, 95 high and 8 above the body's end at 665, starts at
// 562.
constexpr double TAB_T = 8, TAB_H = 42, LIST_T = 56, LIST_W = 456, LIST_H = 453;
constexpr double ARROW_T = LIST_T + LIST_H + 6, TIPS_W = 440, TIPS_H = 95;
constexpr double BODY_H = DIALOG_H - TITLE_H;
}  // namespace

UdMyReviewList::UdMyReviewList() {
    const float f = static_cast<float>(_sFactor);
    setBgWH(DIALOG_W, DIALOG_H);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(DIALOG_W) * f, static_cast<float>(BODY_H) * f);

    _tabBar = std::make_shared<platform::TabBar>();
    _tabBar->setName("tabBar");
    _tabBar->gap = 10 * f;
    // Room for two tabs of 100 and the gap of 10 between them; a third tab would need a wider bar.
    _tabBar->setSize(static_cast<float>(2 * 100 + 10) * f, static_cast<float>(TAB_H) * f);
    json tab = {{"l", (DIALOG_W - LIST_W) / 2}, {"t", TAB_T}};
    FUIUtils::setProperties(_tabBar.get(), &tab);
    body->addChild(_tabBar);

    auto list = FUIUtils::genAnchorLayoutGroup();
    list->setSize(static_cast<float>(LIST_W) * f, static_cast<float>(LIST_H) * f);
    json lp = {{"h", 0}, {"t", LIST_T}};
    FUIUtils::setProperties(list.get(), &lp);
    _listBg = BaseThemes::nineSlice("bgRoomList", {28, 25, 97, 379}, f);
    _listBg->setSize(static_cast<float>(LIST_W) * f, static_cast<float>(LIST_H) * f);
    _listBg->setTouchable(false);
    list->addChild(_listBg);
    // Seven rows have eight gaps, counting those above the first and below the last, so the
    // leftover height is divided by ITEM_COUNT + 1. The row height has to stay under 453 / 7,
    // about 64.7, or the gaps turn negative and the rows overlap.
    const double gap = (LIST_H - ITEM_COUNT * ReviewItemComp::HEIGHT) / (ITEM_COUNT + 1);
    for (int i = 0; i < ITEM_COUNT; ++i) {
        _items[size_t(i)] = std::make_unique<ReviewItemComp>();
        // The component stays owned by _items, while its view also becomes a child of the list;
        // the name carries the index, from reviewItem0 to reviewItem6.
        auto& v = _items[size_t(i)]->view();
        v->setName("reviewItem" + std::to_string(i));
        json ip = {{"h", 0}, {"t", gap + i * (ReviewItemComp::HEIGHT + gap)}};
        FUIUtils::setProperties(v.get(), &ip);
        list->addChild(v);
    }
    // The label and the spinner share the middle of the list, so normally only one of them should
    // have something to show. Neither takes touches, which leaves the rows below reachable.
    json el = {{"h", 0}, {"v", 0}};
    _emptyLab = FUIUtils::genLabel(&el, std::string(StyleNames::LABEL_LARG_CENTER_BOLD));
    _emptyLab->setTouchable(false);
    list->addChild(_emptyLab);
    json wc = {{"h", 0}, {"v", 0}};
    _waitComp = WaitComp::getWaitMc(&wc);
    _waitComp->setTouchable(false);
    _waitComp->setVisible(false);
    list->addChild(_waitComp);
    body->addChild(list);

    // The list's side margin, (500 - 456) / 2 = 22. The left arrow and the page label both sit 4
    // units inside it, at opposite ends.
    const double listL = (DIALOG_W - LIST_W) / 2;
    _leftBt = std::make_shared<ArrowButton>(ArrowButton::LEFT);
    _leftBt->setName("leftBt");
    json lb = {{"l", listL + 4}, {"t", ARROW_T}};
    FUIUtils::setProperties(_leftBt.get(), &lb);
    body->addChild(_leftBt);
    _rightBt = std::make_shared<ArrowButton>(ArrowButton::RIGHT);
    _rightBt->setName("rightBt");
    json rb = {{"l", listL + 70}, {"t", ARROW_T}};
    FUIUtils::setProperties(_rightBt.get(), &rb);
    body->addChild(_rightBt);
    json pi = {{"r", listL + 4}, {"t", ARROW_T + 8}};
    _pageInfoTxt = FUIUtils::genLabel(&pi, std::string(StyleNames::LABEL_REGULAR_RIGHT));
    _pageInfoTxt->setName("pageInfoTxt");
    body->addChild(_pageInfoTxt);

    json tb = {{"h", 0}, {"b", 8}};
    // This box is a local, unlike the members above: only its view lives on, as a child of the
    // body, and the label is kept in _tipsLab for setting the text.
    auto tips = std::make_unique<TextBgCont>(TIPS_W, TIPS_H, &tb);
    json tl = {{"l", 10}, {"t", 8}, {"wi", TIPS_W - 20}};
    _tipsLab = FUIUtils::genLabel(&tl, std::string(StyleNames::LABEL_ML_SMALL_LEFT));
    _tipsLab->setName("tipsLab");
    _tipsLab->setWordWrap(true);
    tips->addView(_tipsLab);
    body->addChild(tips->view());
    setContent(body);
}

UdMyReviewList::~UdMyReviewList() = default;

}  // namespace billiard
