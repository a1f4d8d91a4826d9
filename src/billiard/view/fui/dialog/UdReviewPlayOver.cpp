/*
 * Lays out the dialog shown after a review: a link box on top and two rows of buttons below it,
 * all built in the constructor. Captions, handlers and the choice between the two buttons that
 * share a slot are left to the owner, who reaches the parts through the getters. The tops of the
 * rows are summed from the heights above them, so a changed box or button height moves what
 * follows.
 */
#include "billiard/view/fui/dialog/UdReviewPlayOver.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double TITLE_H = 70, BODY_H = UdReviewPlayOver::HEIGHT - TITLE_H, BOX_W = 448, BOX_H = 92,
                 BT_W = 132, BT_H = 42, COPY_W = 96;

// Passes no layout data, as the surrounding group places the button; the name is set here so that
// each one can be found in the tree.
std::shared_ptr<platform::Button> button(const char* name, double width, bool red) {
    auto b = FUIUtils::genButton(nullptr, width, BT_H, red);
    b->setName(name);
    return b;
}
}  // namespace

UdReviewPlayOver::UdReviewPlayOver() {
    const float f = static_cast<float>(_sFactor);
    setBgWH(WIDTH, HEIGHT);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(BODY_H) * f);

    json bx = {{"h", 0}, {"t", 6}};
    TextBgCont box(BOX_W, BOX_H, &bx);
    json info = {{"l", 14}, {"t", 10}, {"wi", BOX_W - 28}};
    _urlInfoLab = FUIUtils::genLabel(&info, std::string(StyleNames::LABEL_ML_SMALL_LEFT));
    _urlInfoLab->setName("urlInfoLab");
    box.addView(_urlInfoLab);
    // The width is 448 - 28 - 96 - 10 = 314, so the link ends at 328 and the copy button, starting
    // at 342, stays clear of it.
    json url = {{"l", 14}, {"b", 14}, {"wi", BOX_W - 28 - COPY_W - 10}};
    _urlLab = FUIUtils::genLabel(&url, std::string(StyleNames::LABEL_LEFT_SMALL));
    _urlLab->setName("urlLab");
    box.addView(_urlLab);
    json copy = {{"r", 10}, {"b", 8}};
    _copyBt = FUIUtils::genButton(&copy, COPY_W, 36);
    _copyBt->setName("copyBt");
    box.addView(_copyBt);
    body->addChild(box.view());

    json r1 = {{"h", 0}, {"t", 6 + BOX_H + 12}};
    auto first = FUIUtils::genHorizontalLayoutGroup(&r1, 10);
    _shareBt = button("shareBt", BT_W, false);
    _replayeBt = button("replayeBt", BT_W, true);
    _toLobbyBt = button("toLobbyBt", BT_W, true);
    for (auto& b : {_shareBt, _replayeBt, _toLobbyBt}) first->addChild(b);
    body->addChild(first);

    // The second row starts at 6 + 92 + 12 + 42 + 10 = 162 and ends at 204, inside the body's 230.
    json r2 = {{"h", 0}, {"t", 6 + BOX_H + 12 + BT_H + 10}};
    auto second = FUIUtils::genHorizontalLayoutGroup(&r2, 10);
    _myReviewsBt = button("myReviewsBt", BT_W + 40, true);
    _gotoBt = button("gotoBt", BT_W + 40, true);
    _watchOrigionBt = button("watchOrigionBt", BT_W + 40, true);
    // A plain group without a layout leaves both buttons at the same spot, and the row sees one
    // child of one button's width. While both are visible the later one, _watchOrigionBt, covers
    // _gotoBt, so the owner has to hide it to offer the other.
    auto slot = std::make_shared<platform::LayoutGroup>();
    slot->setName("gotoSlot");
    slot->addChild(_gotoBt);
    slot->addChild(_watchOrigionBt);
    second->addChild(_myReviewsBt);
    second->addChild(slot);
    body->addChild(second);
    setContent(body);
}

UdReviewPlayOver::~UdReviewPlayOver() = default;

}  // namespace billiard
