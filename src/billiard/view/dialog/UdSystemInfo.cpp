/*
 * Builds the message view once in its constructor: a centred text box, three buttons in a row
 * beneath it, and a spinner over the row. Both close buttons and the spinner go into inherited
 * members, while the OK button, the label and the row are reached through this class's getters.
 */
#include "billiard/view/dialog/UdSystemInfo.h"

#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdSystemInfo::UdSystemInfo() {
    setBgWH(515, 270);
    float f = static_cast<float>(_sFactor);
    json c = {{"y", 3}};
    _content = FUIUtils::genAnchorLayoutGroup(&c);
    _content->setWidth(515 * f);
    json tb = {{"h", 0}, {"t", 0}};
    _textBg = std::make_unique<TextBgCont>(472, 130, &tb);
    json il = {{"h", 0}, {"v", 0}, {"wi", 460}};
    _infoLab = FUIUtils::genLabel(&il, std::string(StyleNames::LABEL_ML_REGULAR_CENTER));
    _textBg->addView(_infoLab);
    _content->addChild(_textBg->view());

    // The text box ends at 130, which leaves a gap of 8 above the row.
    json row = {{"h", 0}, {"t", 138}};
    // The OK button is 4 units higher than its neighbours; "middle" lines up their centres.
    _row = FUIUtils::genHorizontalLayoutGroup(&row, 5, "middle");
    _okBt = FUIUtils::genButton(nullptr, 130, 50);
    json e0, e1;
    _exit0Bt = FUIUtils::genButton(&e0, 126, 46, true);
    _exit0Bt->setName("exit0Bt");
    _exit1Bt = FUIUtils::genButton(&e1, 126, 46, true);
    _exit1Bt->setName("exit1Bt");
    _row->addChild(_okBt);
    _row->addChild(_exit0Bt);
    _row->addChild(_exit1Bt);
    _content->addChild(_row);

    json wc = {{"h", 6}, {"t", 148}};
    _waitComp = WaitComp::getWaitMc(&wc);
    // Added after the row, so the spinner draws above the buttons it overlaps.
    _content->addChild(_waitComp);
    setContent(_content);
}

}  // namespace billiard
