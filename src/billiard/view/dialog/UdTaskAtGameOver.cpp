/*
 * Stacks a tab bar over one box that holds both the finished text and the award. The constructor
 * builds everything with empty texts, and the getters give access to the parts that need filling.
 */
#include "billiard/view/dialog/UdTaskAtGameOver.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double DIALOG_W = 520, INNER_W = 460, BOX_H = 250;
}

UdTaskAtGameOver::UdTaskAtGameOver() {
    const float f = static_cast<float>(_sFactor);
    // Top margin, tabs, gap, box and bottom margin: 338, or 408 with the 70 for the title. The
    // box's top below repeats the first three terms, so both must change together.
    const double bodyH = 16 + 40 + 12 + BOX_H + 20;
    setBgWH(DIALOG_W, 70 + bodyH);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(DIALOG_W) * f, static_cast<float>(bodyH) * f);
    _tabBar = std::make_shared<platform::TabBar>();
    _tabBar->setName("tabBar");
    _tabBar->setSize(static_cast<float>(INNER_W) * f, 40 * f);
    json tp = {{"h", 0}, {"t", 16}};
    FUIUtils::setProperties(_tabBar.get(), &tp);
    _tabBar->setLabels({"", ""});
    body->addChild(_tabBar);
    json bp = {{"h", 0}, {"t", 16 + 40 + 12}};
    _box = std::make_unique<TextBgCont>(INNER_W, BOX_H, &bp);
    json fp = {{"l", 16}, {"t", 14}, {"r", 16}};
    _finishTxt = FUIUtils::genLabel(&fp, std::string("LABEL_ML_REGULAR_LEFT"));
    _finishTxt->setName("finishTxt");
    _finishTxt->setWordWrap(true);
    // The 32 is the left and right margin of 16 each, leaving 428; the award gets the same width.
    _finishTxt->setWidth(static_cast<float>(INNER_W - 32) * f);
    _box->addView(_finishTxt);
    _award = std::make_unique<TaskAwardComp>(INNER_W - 32);
    // The text hangs from the top of the box and the award from its bottom, so a long text grows
    // towards the award.
    json ap = {{"h", 0}, {"b", 16}};
    FUIUtils::setProperties(_award->view().get(), &ap);
    _box->addView(_award->view());
    body->addChild(_box->view());
    setContent(body);
}

UdTaskAtGameOver::~UdTaskAtGameOver() = default;

}  // namespace billiard
