/*
 * Builds the view of a single leaderboard: tabs on top, a fixed set of rows, the player's own
 * line, and a bottom strip with the friends check, the invite button and the paging arrows. The
 * rows are made once and kept, so paging means refilling them through their items rather than
 * creating new ones. The loading cover and the spinner start hidden and are added last.
 */
#include "billiard/view/dialog/UdRankOneList.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Quad.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double DIALOG_W = 480, TITLE_H = 70, PAD = 10, GAP = 8, TAB_H = 44, MY_H = 48, BOTTOM_H = 56;
constexpr double ROWS_H = UdRankOneList::ROWS * RankOneItem::HEIGHT;
// The terms follow the body from top to bottom. Apart from the rows they come to 192, and the
// offsets in the constructor repeat the same sums, so a new strip must be added in both.
constexpr double BODY_H = PAD + TAB_H + GAP + ROWS_H + GAP + MY_H + GAP + BOTTOM_H + PAD;
}  // namespace

UdRankOneList::UdRankOneList() {
    const float f = static_cast<float>(_sFactor);
    setBgWH(DIALOG_W, TITLE_H + BODY_H);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(DIALOG_W) * f, static_cast<float>(BODY_H) * f);

    _tabBar = std::make_shared<platform::TabBar>();
    _tabBar->setName("tabBar");
    _tabBar->setSize(static_cast<float>(RankOneItem::WIDTH) * f, static_cast<float>(TAB_H) * f);
    json tab = {{"h", 0}, {"t", PAD}};
    FUIUtils::setProperties(_tabBar.get(), &tab);
    body->addChild(_tabBar);

    // This wrapper is a local and ends with the constructor. Its view lives on as a child of the
    // body, and the rows stay reachable through _rows.
    auto rowsBox = std::make_unique<TextBgCont>(RankOneItem::WIDTH, ROWS_H, nullptr);
    json rb = {{"h", 0}, {"t", PAD + TAB_H + GAP}};
    FUIUtils::setProperties(rowsBox->view().get(), &rb);
    body->addChild(rowsBox->view());
    _rows = std::make_shared<platform::Sprite>();
    for (int i = 0; i < ROWS; ++i) {
        _items[size_t(i)] = std::make_unique<RankOneItem>();
        auto& v = _items[size_t(i)]->view();
        // The sprite has no layout of its own, so each row is placed by hand, in scaled units: row
        // 0 at 0, row 1 at HEIGHT * f.
        v->setY(static_cast<float>(i * RankOneItem::HEIGHT) * f);
        _rows->addChild(v);
    }
    rowsBox->addView(_rows);

    // Equals 70 + ROWS_H: the 62 units above the rows, the rows, and one gap.
    const double myTop = PAD + TAB_H + GAP + ROWS_H + GAP;
    auto myBox = std::make_unique<TextBgCont>(RankOneItem::WIDTH, MY_H, nullptr);
    json mb = {{"h", 0}, {"t", myTop}};
    FUIUtils::setProperties(myBox->view().get(), &mb);
    json mc = {{"l", 12}, {"v", 0}};
    _myCaption = FUIUtils::genLabel(&mc, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    myBox->addView(_myCaption);
    json mp = {{"l", 150}, {"v", 0}};
    _myPlace = FUIUtils::genLabel(&mp, std::string(StyleNames::LABEL_RED_REGULAR_LEFT));
    myBox->addView(_myPlace);
    // Clears the share button, which takes the 118 units at the right edge (8 margin + 110 width),
    // and leaves 12 between them.
    json mv = {{"r", 130}, {"v", 0}};
    _myVal = FUIUtils::genLabel(&mv, std::string(StyleNames::LABEL_RED_REGULAR_RIGHT));
    myBox->addView(_myVal);
    json sb = {{"r", 8}, {"v", 0}};
    _shareBt = FUIUtils::genButton(&sb, 110, 38);
    _shareBt->setName("shareBt");
    myBox->addView(_shareBt);
    body->addChild(myBox->view());

    json ck = {{"l", 16}, {"b", PAD + 12}};
    _friendsChk = std::make_shared<platform::Check>();
    _friendsChk->setName("friendsChk");
    FUIUtils::setProperties(_friendsChk.get(), &ck);
    body->addChild(_friendsChk);
    // The bottom strip is placed from the right edge: the right arrow at 16, the left arrow at 76
    // and this button at 136. Each arrow therefore has a 60-unit slot, and a wider one would run
    // into its neighbour.
    json ib = {{"r", 136}, {"b", PAD + 4}};
    _inviteBt = FUIUtils::genButton(&ib, 120, 46, true);
    _inviteBt->setName("inviteBt");
    body->addChild(_inviteBt);
    _leftBt = std::make_shared<ArrowButton>(ArrowButton::LEFT);
    _leftBt->setName("leftBt");
    json lb = {{"r", 76}, {"b", PAD + 4}};
    FUIUtils::setProperties(_leftBt.get(), &lb);
    body->addChild(_leftBt);
    _rightBt = std::make_shared<ArrowButton>(ArrowButton::RIGHT);
    _rightBt->setName("rightBt");
    json rbt = {{"r", 16}, {"b", PAD + 4}};
    FUIUtils::setProperties(_rightBt.get(), &rbt);
    body->addChild(_rightBt);

    // While a page loads the cover takes every touch below the title bar.
    auto cover =
        std::make_shared<platform::Quad>(static_cast<float>(DIALOG_W) * f, static_cast<float>(BODY_H) * f);
    cover->setName("waitDisable");
    // Alpha stays 0 even when the cover is shown, so it blocks input without dimming the page.
    // Visibility alone switches it on and off.
    cover->setAlpha(0);
    cover->setVisible(false);
    _waitDisable = cover;
    body->addChild(cover);
    // Puts the spinner's top edge 30 units above the middle of the rows.
    json wc = {{"h", 0}, {"t", PAD + TAB_H + GAP + ROWS_H / 2 - 30}};
    _waitComp = WaitComp::getWaitMc(&wc);
    _waitComp->setVisible(false);
    body->addChild(_waitComp);
    setContent(body);
}

UdRankOneList::~UdRankOneList() = default;

// Switches the rows' shared parent, so the visibility set on single rows is kept and the box
// behind them stays on screen.
void UdRankOneList::setRowsVisible(bool v) {
    _rows->setVisible(v);
}

}  // namespace billiard
