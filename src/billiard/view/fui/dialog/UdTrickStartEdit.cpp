/*
 * Stacks three panels from the top, the type box, the options and the tips box, and puts the two
 * buttons at the bottom. The constructor leaves the texts empty; once the tips text is set,
 * fitTips must be called to fit it into its box. The radios belong to the view, while the toggle
 * group works on bare pointers to them, so the destructor empties the group before the members go.
 */
#include "billiard/view/fui/dialog/UdTrickStartEdit.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr float TIPS_H = 96;
}

UdTrickStartEdit::UdTrickStartEdit() {
    _content = DialogFit::anchoredContent(*this, WIDTH, HEIGHT);

    json tb = {{"h", 0}, {"t", 6}};
    _typeBox = std::make_unique<TextBgCont>(TrickOptionsComp::WIDTH, 80, &tb);
    json cap = {{"l", 16}, {"t", 8}};
    _typeTitleTxt = FUIUtils::genLabel(&cap, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _typeBox->addView(_typeTitleTxt);
    json row = {{"l", 16}, {"t", 42}};
    auto radios = FUIUtils::genHorizontalLayoutGroup(&row, 24);
    // The loop creates exactly as many radios as the array holds. _types keeps them alive for the
    // group, which gets only the raw pointer.
    for (auto& r : _types) {
        r = std::make_shared<platform::Radio>();
        radios->addChild(r);
        _typeGroup.addItem(r.get());
    }
    _typeBox->addView(radios);
    _content->addChild(_typeBox->view());

    // The type box ends at 6 + 80 = 86, and 8 more give this top of 94. The tips box follows the
    // options panel with the same gap of 8.
    json op = {{"h", 0}, {"t", 94}};
    _options = std::make_shared<TrickOptionsComp>(true);
    _options->setLayoutData(FUIUtils::genAnchorLayoutOtherDataByObj(&op));
    _content->addChild(_options);

    json tp = {{"h", 0}, {"t", 94 + TrickOptionsComp::HEIGHT + 8}};
    _tipsBox = std::make_unique<TextBgCont>(TrickOptionsComp::WIDTH, TIPS_H, &tp);
    json tc = {{"l", 10}, {"t", 6}};
    _tipsColumn = FUIUtils::genVerticalLayoutGroup(&tc, 0, "left");
    json tl = {{"wi", TrickOptionsComp::WIDTH - 20}};
    _tipsTxt = FUIUtils::genLabel(&tl, std::string(StyleNames::LABEL_ML_SMALL_LEFT));
    _tipsColumn->addChild(_tipsTxt);
    _tipsBox->addView(_tipsColumn);
    _content->addChild(_tipsBox->view());

    json br = {{"h", 0}, {"b", 8}};
    auto buttons = FUIUtils::genHorizontalLayoutGroup(&br, 30);
    _createBt = FUIUtils::genButton(nullptr, 150, 48);
    _createBt->setName("createBt");
    json ex;
    _exit1Bt = FUIUtils::genButton(&ex, 150, 48, true);
    _exit1Bt->setName("exit1Bt");
    buttons->addChild(_createBt);
    buttons->addChild(_exit1Bt);
    _content->addChild(buttons);
    DialogFit::setFittedContent(*this, _content, WIDTH, HEIGHT);
}

// The handler is cleared first, so that emptying the group cannot call back into a listener while
// the view is being destroyed.
UdTrickStartEdit::~UdTrickStartEdit() {
    _typeGroup.onChange = {};
    _typeGroup.removeAllItems();
}

// The text may fill the box less its margins: 10 on each side and 6 above and below, so 96 - 12 =
// 84 high, times the dialog's scale. A later change of the text needs another call.
void UdTrickStartEdit::fitTips() {
    const float f = static_cast<float>(_sFactor);
    DialogFit::columnToBox(*_tipsColumn, {_tipsTxt.get()}, (TrickOptionsComp::WIDTH - 20) * f,
                           (TIPS_H - 12) * f);
}

}  // namespace billiard
