/*
 * Builds the time mode's start view: a rules box, a line of best results and the start button,
 * stacked by fixed offsets. The constructor sets no texts; the owner does, and then calls
 * fitRules(), because the room for the rules is fixed and their length is not.
 */
#include "billiard/view/fui/dialog/UdTimeModeStartGame.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdTimeModeStartGame::UdTimeModeStartGame() {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    _content = FUIUtils::genAnchorLayoutGroup();
    _content->setWidth(WIDTH * f);

    json rb = {{"h", 0}, {"t", 5}};
    _rulesBox = std::make_unique<TextBgCont>(500, 227, &rb);
    json rt = {{"l", 5}, {"t", 5}};
    _ruleTitleTxt = FUIUtils::genLabel(&rt, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _rulesBox->addView(_ruleTitleTxt);
    // The text is 485 wide in a 500 wide box, so 7.5 on the left leaves the same on the right.
    json rc = {{"l", 7.5}, {"t", 28}};
    _rulesColumn = FUIUtils::genVerticalLayoutGroup(&rc, 0, "left");
    json rl = {{"wi", 485}};
    _rulesTxt = FUIUtils::genLabel(&rl, std::string(StyleNames::LABEL_ML_REGULAR_LEFT));
    _rulesColumn->addChild(_rulesTxt);
    _rulesBox->addView(_rulesColumn);
    _content->addChild(_rulesBox->view());

    json bb = {{"h", 0}, {"t", 240}};
    _bestBox = std::make_unique<TextBgCont>(450, 33, &bb);
    // Captions are anchored by their right edge and values by their left, so they meet whatever
    // the caption's length: the first caption ends at 450 - 340 = 110 with its value at 114, the
    // second at 362 with its value at 368.
    json hi = {{"r", 340}, {"v", 0}};
    _hsInfoTxt = FUIUtils::genLabel(&hi, std::string(StyleNames::LABEL_REGULAR_RIGHT));
    json hv = {{"l", 114}, {"v", 0}, {"wi", 150}};
    _hsValTxt = FUIUtils::genLabel(&hv, std::string(StyleNames::LABEL_REGULAR_LEFT));
    json ti = {{"r", 88}, {"v", 0}};
    _htInfoTxt = FUIUtils::genLabel(&ti, std::string(StyleNames::LABEL_REGULAR_RIGHT));
    json tv = {{"l", 368}, {"v", 0}};
    _htValTxt = FUIUtils::genLabel(&tv, std::string(StyleNames::LABEL_REGULAR_LEFT));
    for (auto& l : {_hsInfoTxt, _hsValTxt, _htInfoTxt, _htValTxt}) _bestBox->addView(l);
    _content->addChild(_bestBox->view());

    json sb = {{"h", 0}, {"t", 278}};
    _startGameBt = FUIUtils::genButton(&sb, 108, 42);
    _startGameBt->setName("startGameBt");
    _content->addChild(_startGameBt);
    setContent(_content);
    DialogFit::toScreen(*this, WIDTH, HEIGHT, f);
}

void UdTimeModeStartGame::fitRules() {
    const float f = static_cast<float>(_sFactor);
    // The column starts at 28 and may be 227 - 32 = 195 high, so it ends at 223, 4 above the box's
    // lower edge.
    DialogFit::columnToBox(*_rulesColumn, {_rulesTxt.get()}, 485 * f, (227 - 32) * f);
}

}  // namespace billiard
