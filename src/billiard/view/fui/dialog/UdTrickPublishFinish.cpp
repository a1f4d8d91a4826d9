/*
 * Builds the view shown after publishing: the share hint on top, the link box with its copy
 * button, and a centred row of three buttons, all in an anchored content that is fitted at the
 * end. The caller sets the texts through the getters and then calls fitTips(), since the hint's
 * size depends on its text.
 */
#include "billiard/view/fui/dialog/UdTrickPublishFinish.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr float TIPS_W = 520, TIPS_H = 80;
}

UdTrickPublishFinish::UdTrickPublishFinish() {
    _content = DialogFit::anchoredContent(*this, WIDTH, HEIGHT);

    json tc = {{"l", 20}, {"t", 10}};
    _tipsColumn = FUIUtils::genVerticalLayoutGroup(&tc, 0, "left");
    json tl = {{"wi", TIPS_W}};
    _shareTipsTxt = FUIUtils::genLabel(&tl, std::string(StyleNames::LABEL_ML_REGULAR_LEFT));
    _tipsColumn->addChild(_shareTipsTxt);
    _content->addChild(_tipsColumn);

    json ec = {{"l", 20}, {"t", 100}};
    _entryCaptionTxt = FUIUtils::genLabel(&ec, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _content->addChild(_entryCaptionTxt);
    json lb = {{"l", 20}, {"t", 128}};
    _linkBox = std::make_unique<TextBgCont>(400, 40, &lb);
    json lt = {{"l", 10}, {"v", 0}};
    _linkTxt = FUIUtils::genLabel(&lt, std::string(StyleNames::LABEL_REGULAR_LEFT));
    _linkBox->addView(_linkTxt);
    _content->addChild(_linkBox->view());
    // The link box ends at 20 + 400 = 420 and this button starts at 560 - 20 - 110 = 430, a gap of
    // 10.
    json cb = {{"r", 20}, {"t", 128}};
    _copyBt = FUIUtils::genButton(&cb, 110, 40);
    _copyBt->setName("copyBt");
    _content->addChild(_copyBt);

    json br = {{"h", 0}, {"b", 12}};
    auto buttons = FUIUtils::genHorizontalLayoutGroup(&br, 24);
    auto make = [&](std::shared_ptr<platform::Button>& b, const char* name) {
        json p;
        b = FUIUtils::genButton(&p, 130, 46);
        b->setName(name);
        buttons->addChild(b);
    };
    make(_shareBt, "shareBt");
    make(_playBt, "playBt");
    make(_returnBt, "returnBt");
    _content->addChild(buttons);
    DialogFit::setFittedContent(*this, _content, WIDTH, HEIGHT);
}

// The column starts at 10 and may take 80, so a fitted hint ends at 90, clear of the entry caption
// at 100.
void UdTrickPublishFinish::fitTips() {
    const float f = static_cast<float>(_sFactor);
    DialogFit::columnToBox(*_tipsColumn, {_shareTipsTxt.get()}, TIPS_W * f, TIPS_H * f);
}

}  // namespace billiard
