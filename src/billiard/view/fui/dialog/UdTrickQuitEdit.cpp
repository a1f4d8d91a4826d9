/*
 * Builds the whole view in the constructor: a label at the top and a row of three buttons at the
 * bottom, all in one content group that goes to DialogFit last, once it is filled. The label stays
 * without text here, and no listener is attached to the buttons.
 */
#include "billiard/view/fui/dialog/UdTrickQuitEdit.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdTrickQuitEdit::UdTrickQuitEdit() {
    _content = DialogFit::anchoredContent(*this, WIDTH, HEIGHT);
    // 520 - 60 leaves the label 460 wide, so 30 stay free on each side.
    json il = {{"h", 0}, {"t", 24}, {"wi", WIDTH - 60}};
    _infoTxt = FUIUtils::genLabel(&il, std::string(StyleNames::LABEL_ML_REGULAR_CENTER));
    _content->addChild(_infoTxt);

    json br = {{"h", 0}, {"b", 14}};
    auto buttons = FUIUtils::genHorizontalLayoutGroup(&br, 20);
    json sp, qp, cp;
    _saveQuitBt = FUIUtils::genButton(&sp, 140, 46);
    _saveQuitBt->setName("saveQuitBt");
    _quitBt = FUIUtils::genButton(&qp, 120, 46, true);
    _quitBt->setName("quitBt");
    _exit1Bt = FUIUtils::genButton(&cp, 120, 46);
    _exit1Bt->setName("exit1Bt");
    buttons->addChild(_saveQuitBt);
    buttons->addChild(_quitBt);
    buttons->addChild(_exit1Bt);
    _content->addChild(buttons);
    DialogFit::setFittedContent(*this, _content, WIDTH, HEIGHT);
}

}  // namespace billiard
