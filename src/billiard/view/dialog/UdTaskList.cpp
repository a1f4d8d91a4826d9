/*
 * Stacks five bands from top to bottom: tabs, task text, award, progress and page arrows. A
 * running offset places each band, and the constructor adds them all to one body before
 * setContent(). Text and progress each sit in a group of their own, and the award has its own
 * view, so that a whole block can be faded through the block getters.
 */
#include "billiard/view/dialog/UdTaskList.h"

#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double DIALOG_W = 520, INNER_W = 460;
}

UdTaskList::UdTaskList() {
    const float f = static_cast<float>(_sFactor);
    // Each band's height with the gap after it, 466 in all, or 536 with the title. The steps added
    // to top below must follow the same numbers, or the last band no longer ends 16 above the
    // bottom.
    const double bodyH = 16 + 40 + 14 + 150 + 14 + 90 + 14 + 40 + 16 + 56 + 16;
    setBgWH(DIALOG_W, 70 + bodyH);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(DIALOG_W) * f, static_cast<float>(bodyH) * f);
    // Holds the top of the next band: 16 for the tabs, then 70, 234, 338 and 394 for the arrows.
    double top = 16;

    _tabBar = std::make_shared<platform::TabBar>();
    _tabBar->setName("tabBar");
    _tabBar->setSize(static_cast<float>(INNER_W) * f, 40 * f);
    json tp = {{"h", 0}, {"t", top}};
    FUIUtils::setProperties(_tabBar.get(), &tp);
    _tabBar->setLabels({"", ""});
    body->addChild(_tabBar);
    top += 40 + 14;

    json ip = {{"h", 0}, {"t", top}};
    _infoBlock = FUIUtils::genAnchorLayoutGroup(&ip);
    _infoBlock->setName("infoBlock");
    _infoBlock->setSize(static_cast<float>(INNER_W) * f, 150 * f);
    json ht = {{"l", 0}, {"t", 0}};
    _infoTitle = FUIUtils::genLabel(&ht, std::string("LABEL_REGULAR_LEFT_BOLD"));
    _infoTitle->setName("infoTitle");
    _infoBlock->addChild(_infoTitle);
    json it = {{"r", 0}, {"t", 0}};
    _idTxt = FUIUtils::genLabel(&it, std::string("LABEL_REGULAR_RIGHT"));
    _idTxt->setName("idTxt");
    _infoBlock->addChild(_idTxt);
    // The box starts 30 down to clear the title and id line, and ends at 146 within the block's
    // 150.
    json dp = {{"l", 0}, {"t", 30}};
    _detailBox = std::make_unique<TextBgCont>(INNER_W, 116, &dp);
    json dl = {{"l", 14}, {"t", 10}, {"r", 14}};
    _detailTxt = FUIUtils::genLabel(&dl, std::string("LABEL_ML_REGULAR_LEFT"));
    _detailTxt->setName("detailTxt");
    _detailTxt->setWordWrap(true);
    // Wrapping needs a fixed width: 460 less the two margins of 14 is 432.
    _detailTxt->setWidth(static_cast<float>(INNER_W - 28) * f);
    _detailBox->addView(_detailTxt);
    _infoBlock->addChild(_detailBox->view());
    body->addChild(_infoBlock);
    top += 150 + 14;

    _award = std::make_unique<TaskAwardComp>(INNER_W);
    json ap = {{"h", 0}, {"t", top}};
    FUIUtils::setProperties(_award->view().get(), &ap);
    body->addChild(_award->view());
    // The award view gets no height here; the 90 is the room kept for it, so a taller award would
    // run into the progress block.
    top += 90 + 14;

    json pp = {{"h", 0}, {"t", top}};
    _progressBlock = FUIUtils::genAnchorLayoutGroup(&pp);
    _progressBlock->setName("progressBlock");
    _progressBlock->setSize(static_cast<float>(INNER_W) * f, 40 * f);
    json cl = {{"l", 0}, {"v", 0}};
    _completeTitle = FUIUtils::genLabel(&cl, std::string("LABEL_REGULAR_LEFT"));
    _progressBlock->addChild(_completeTitle);
    // The value box is fixed to the right edge and the title to the left, both centred in the 40
    // high band.
    json cb = {{"r", 0}, {"v", 0}};
    _completeBox = std::make_unique<TextBgCont>(200, 40, &cb);
    json cv = {{"h", 0}, {"v", 0}};
    _completeTxt = FUIUtils::genLabel(&cv, std::string("LABEL_REGULAR_CENTER"));
    _completeTxt->setName("completeTxt");
    _completeBox->addView(_completeTxt);
    _progressBlock->addChild(_completeBox->view());
    body->addChild(_progressBlock);
    top += 40 + 16;

    json rp = {{"h", 0}, {"t", top}};
    auto arrows = FUIUtils::genHorizontalLayoutGroup(&rp, 60);
    _leftBt = std::make_shared<ArrowButton>(ArrowButton::LEFT);
    _leftBt->setName("leftBt");
    _rightBt = std::make_shared<ArrowButton>(ArrowButton::RIGHT);
    _rightBt->setName("rightBt");
    arrows->addChild(_leftBt);
    arrows->addChild(_rightBt);
    body->addChild(arrows);
    setContent(body);
}

UdTaskList::~UdTaskList() = default;

}  // namespace billiard
