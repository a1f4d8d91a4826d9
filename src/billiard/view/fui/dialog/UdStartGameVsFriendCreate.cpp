/*
 * Turns the finished start-game view into a taller one with a code box and an invite button. The
 * base constructor has already set its own content, so this one takes the players out of it, puts
 * them in _content2 and makes that the dialog's content. content() still returns the base group.
 * fitTexts() is to be called after the entry caption is set.
 */
#include "billiard/view/fui/dialog/UdStartGameVsFriendCreate.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdStartGameVsFriendCreate::UdStartGameVsFriendCreate() {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    json c = {{"y", CONTENT_TOP}};
    _content2 = FUIUtils::genAnchorLayoutGroup(&c);
    _content2->setWidth(WIDTH * f);
    // The shared pointer in the base keeps the players alive between the two groups.
    _content->removeChild(_startGameComp.get());
    // The players stand a little smaller, so that the code box below clears them.
    _startGameComp->setScale(BOX_TOP / UserInfoDialog::HEIGHT);
    _content2->addChild(_startGameComp);

    json box = {{"h", 0}, {"t", BOX_TOP}};
    _box = std::make_unique<TextBgCont>(BOX_WIDTH, BOX_HEIGHT, &box);
    json et = {{"t", 18}, {"r", 224}};
    _entryTxt = FUIUtils::genLabel(&et, std::string(StyleNames::LABEL_LARG_LEFT_BOLD));
    _box->addView(_entryTxt);
    json ct = {{"t", 13}, {"r", 110}};
    // The code's background ends 110 + 109 = 219 from the right edge, 5 short of the caption,
    // which is anchored at 224 and grows to the left.
    _code = std::make_unique<WithBgLabel>(StyleNames::LABEL_LARG_CENTER_BOLD, 109, 38, &ct, 16, 7);
    _codeTxt = _code->label();
    _box->addView(_code->view());
    json st = {{"t", 58}, {"h", 0}};
    _share = std::make_unique<WithBgLabel>(StyleNames::LABEL_ML_REGULAR_LEFT, 420, 108, &st, 16 * 2, 20);
    _shareTxt = _share->label();
    _box->addView(_share->view());
    json sb = {{"t", 172}, {"r", 10}};
    _shareBt = FUIUtils::genButton(&sb, 109, 38);
    _shareBt->setName("shareBt");
    _box->addView(_shareBt);
    _content2->addChild(_box->view());

    json send = {{"h", 0}, {"t", SEND_TOP}};
    _sendBt = FUIUtils::genButton(&send, 109, 38);
    _sendBt->setName("sendBt");
    _content2->addChild(_sendBt);
    setContent(_content2);
    DialogFit::toScreen(*this, WIDTH, HEIGHT, f);
}

void UdStartGameVsFriendCreate::fitTexts() {
    const float f = static_cast<float>(_sFactor);
    // 450 - 224 - 16 = 210 units are left for the caption before it would come within 16 of the
    // box's left edge.
    DialogFit::labelToWidth(*_entryTxt, (BOX_WIDTH - 224 - 16) * f);
}

}  // namespace billiard
