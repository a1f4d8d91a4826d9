/*
 * Builds the frame once in the constructor, in layers from back to front: background with title
 * bar, title group, content, then the container for the waiting cover. Later calls only resize,
 * hide or fill these parts. Design units are multiplied by the factor taken at construction.
 */
#include "billiard/view/fui/AbstractDialogUi.h"

#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

AbstractDialogUi::AbstractDialogUi() {
    _sFactor = FUIUtils::factor();
    float f = static_cast<float>(_sFactor);
    _bgCont = std::make_shared<platform::Sprite>();
    _bg = BaseThemes::nineSlice("bgDialog0000", {33, 33, 235, 235}, f);
    _titleBar = BaseThemes::nineSlice("bgTopDialog0000", {33, 33, 235, 19}, f);
    // The bar is as high as its scaled texture, or 60 design units when there is none. The title
    // group and the content's offset both depend on this height.
    float barH = _titleBar->texture() ? _titleBar->texture()->height() * f : 60 * f;
    _titleBar->setSize(_bg->width(), barH);
    _bgCont->addChild(_bg);
    _bgCont->addChild(_titleBar);
    addChild(_bgCont);

    json tg = {{"y", 10}};
    _titleGroup = FUIUtils::genAnchorLayoutGroup(&tg);
    // 10 units shorter than the bar, to make up for the group's y of 10.
    _titleGroup->setSize(_bg->width(), barH - 10 * f);
    json tl = {{"h", 0}, {"v", 0}};
    _titleLab = FUIUtils::genLabel(&tl, std::string(StyleNames::LABEL_EXTRALARGE_CENTER_BOLD));
    _titleGroup->addChild(_titleLab);
    _exitBt = std::make_shared<ExitButton>();
    _exitBt->setName("exitBt");
    json eb = {{"t", 6}, {"r", 15}};
    FUIUtils::setProperties(_exitBt.get(), &eb);
    _exitBt->setScale(1.1f * f);
    _titleGroup->addChild(_exitBt);
    addChild(_titleGroup);

    _contentCont = std::make_shared<platform::Sprite>();
    _contentCont->setY(barH);
    addChild(_contentCont);
    // Added last so that whatever it holds lies over the content and the title.
    _disableCont = std::make_shared<platform::Sprite>();
    addChild(_disableCont);
}

void AbstractDialogUi::setTitle(const std::string& t) {
    _titleLab->setText(t);
}
void AbstractDialogUi::setCloseBtVisible(bool v) {
    _exitBt->setVisible(v);
}

// Takes design units: a width of 600 at a factor of 1.5 gives 900. The title bar keeps its height,
// so the content's offset stays right; the group's new width lets the anchor layout place title
// and close button again.
void AbstractDialogUi::setBgWH(double w, double h) {
    float f = static_cast<float>(_sFactor);
    _bg->setSize(static_cast<float>(w) * f, static_cast<float>(h) * f);
    _titleBar->setWidth(static_cast<float>(w) * f);
    _titleGroup->setWidth(static_cast<float>(w) * f);
}

// The close button sits in the title group and vanishes with it, whatever setCloseBtVisible says.
// The content keeps its offset below the bar.
void AbstractDialogUi::hideBg() {
    _bg->setAlpha(0);
    _titleBar->setAlpha(0);
    _titleGroup->setVisible(false);
}

// Adds to what is there and replaces nothing: a second call puts its child on top of the first.
void AbstractDialogUi::setContent(platform::DisplayObjectPtr child) {
    _contentCont->addChild(std::move(child));
}

}  // namespace billiard
