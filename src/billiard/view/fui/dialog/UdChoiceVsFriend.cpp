/*
 * Lays out the two halves of the dialog once, in the constructor: positions are in design units,
 * passed unscaled through json, while sizes set directly on a widget are multiplied by the scale
 * factor f. Children go into one content group in order, boxes before their captions and buttons,
 * and the two wait overlays last so that they lie over everything else. The texts are not set
 * here, so whoever sets them calls fitTexts afterwards. The overlays start hidden and are shown
 * and hidden through their getters.
 */
#include "billiard/view/fui/dialog/UdChoiceVsFriend.h"

#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/WaitComp.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/display/Quad.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdChoiceVsFriend::UdChoiceVsFriend() {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    _content = FUIUtils::genLayoutGroup();
    _content->setWidth(WIDTH * f);

    // Centred by hand: (460 - 400) / 2 = 30, so the box spans x 30 to 430. It ends at y 5 + 155 =
    // 160, ten units above the create box at 170.
    json jb = {{"x", (WIDTH - 400) / 2}, {"y", 5}};
    _joinBox = std::make_unique<TextBgCont>(400, 155, &jb);
    _content->addChild(_joinBox->view());
    json jt = {{"x", 50}, {"y", 20}};
    _joinTxt = FUIUtils::genLabel(&jt, std::string(StyleNames::LABEL_LARG_LEFT_BOLD));
    _content->addChild(_joinTxt);

    json cb = {{"x", 282}, {"y", 16}};
    _codeBox = std::make_unique<TextBgCont>(107, 37, &cb);
    _entryCodeTxt = std::make_shared<platform::TextInput>();
    _entryCodeTxt->setName("entryCodeTxt");
    _entryCodeTxt->setSize(70 * f, 33 * f);
    _entryCodeTxt->setLayoutData(FUIUtils::genAnchorLayoutCenterData(0, 0));
    _entryCodeTxt->validate();  // the theme's default style first, then the code's own format
    // Without a theme instance the input keeps its default style, so the dialog can still be
    // built.
    if (auto* theme = BaseThemes::instance()) {
        auto fmt = theme->genFontTextFormat(theme->boldFontName(), BaseThemes::SIZE_LARGE_FONT,
                                            BaseThemes::COLOR_COIN_TEXT, "center");
        fmt.bold = true;
        _entryCodeTxt->setTextFormat(fmt);
    }
    _codeBox->addView(_entryCodeTxt);
    _content->addChild(_codeBox->view());

    json tt = {{"x", (WIDTH - 350) / 2}, {"y", 52}, {"wi", 350}};
    _joinTipsTxt = FUIUtils::genLabel(&tt, std::string(StyleNames::LABEL_ML_REGULAR_LEFT));
    _content->addChild(_joinTipsTxt);
    json jbt = {{"x", (WIDTH - 104) / 2}, {"y", 104}};
    _joinBt = FUIUtils::genButton(&jbt, 104, 44);
    _joinBt->setName("joinBt");
    _content->addChild(_joinBt);

    json crb = {{"x", (WIDTH - 400) / 2}, {"y", 170}};
    _createBox = std::make_unique<TextBgCont>(400, 99, &crb);
    _content->addChild(_createBox->view());
    json ct = {{"x", 50}, {"y", 176}};
    _createTxt = FUIUtils::genLabel(&ct, std::string(StyleNames::LABEL_LARG_LEFT_BOLD));
    _content->addChild(_createTxt);
    json cbt = {{"x", (WIDTH - 104) / 2}, {"y", 215}};
    _createBt = FUIUtils::genButton(&cbt, 104, 44);
    _createBt->setName("createBt");
    _content->addChild(_createBt);

    // Each spinner sits at the height of its own button: 111 falls in the join button's 104 to
    // 148, 222 in the create button's 215 to 259.
    _joinWait = overlay(215, 111);
    _joinWait->setName("diableJoinWait");
    _createWait = overlay(215, 222);
    _createWait->setName("diableCreateWait");
    _content->addChild(_joinWait);
    _content->addChild(_createWait);
    setContent(_content);
    DialogFit::toScreen(*this, WIDTH, HEIGHT, f);
}

// The join caption starts at x 50 and must stop 8 units before the code box at 282, which leaves
// 224 units. The create caption has no neighbour and gets 360, ending at 410, inside the box edge
// at 430. Changing the positions in the constructor means changing these numbers too.
void UdChoiceVsFriend::fitTexts() {
    const float f = static_cast<float>(_sFactor);
    DialogFit::labelToWidth(*_joinTxt, (282 - 50 - 8) * f);
    DialogFit::labelToWidth(*_createTxt, (400 - 40) * f);
}

// The cover is the full dialog width and 300 units high, past the create box's end at 269, so
// either overlay blocks both halves and not just its own. The group is returned hidden and the
// caller adds it to the content.
std::shared_ptr<platform::LayoutGroup> UdChoiceVsFriend::overlay(float spinnerX, float spinnerY) {
    const float f = static_cast<float>(_sFactor);
    auto g = FUIUtils::genLayoutGroup();
    auto cover = std::make_shared<platform::Quad>(WIDTH * f, 300 * f, 0x000000);
    cover->setAlpha(0);  // invisible, yet it takes the touches
    g->addChild(cover);
    json sp = {{"x", spinnerX}, {"y", spinnerY}};
    g->addChild(WaitComp::getWaitMc(&sp));
    g->setVisible(false);
    return g;
}

}  // namespace billiard
