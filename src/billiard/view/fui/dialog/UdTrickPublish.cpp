/*
 * Builds the publish view in an anchored content: title, price radios, rules and the button row,
 * fitted into the dialog at the end. Texts come from the caller through the getters, after which
 * fitRules() has to run. The radios are owned by the view but also joined in _priceGroup, which
 * the destructor empties.
 */
#include "billiard/view/fui/dialog/UdTrickPublish.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr float BOX_W = 540, RULES_H = 110;
}

UdTrickPublish::UdTrickPublish() {
    _content = DialogFit::anchoredContent(*this, WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);

    json tc = {{"l", 20}, {"t", 8}};
    _titleCaptionTxt = FUIUtils::genLabel(&tc, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _content->addChild(_titleCaptionTxt);
    json tb = {{"h", 0}, {"t", 34}};
    _titleBox = std::make_unique<TextBgCont>(BOX_W, 38, &tb);
    json tt = {{"l", 12}, {"v", 0}};
    _titleTxt = FUIUtils::genLabel(&tt, std::string(StyleNames::LABEL_REGULAR_LEFT));
    _titleBox->addView(_titleTxt);
    _content->addChild(_titleBox->view());

    json pc = {{"l", 20}, {"t", 84}};
    _priceCaptionTxt = FUIUtils::genLabel(&pc, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _content->addChild(_priceCaptionTxt);
    json pr = {{"l", 20}, {"t", 114}};
    auto prices = FUIUtils::genHorizontalLayoutGroup(&pr, 22);
    for (int i = 0; i < PRICE_COUNT; ++i) {
        // The coin lies over the label's leading blanks.
        auto cell = FUIUtils::genLayoutGroup();
        _prices[i] = std::make_shared<platform::Radio>();
        cell->addChild(_prices[i]);
        _coins[i] = FUIUtils::genImage("iconCoin0000");
        // Scale and position are set directly on the image, so both need the factor f that the
        // json layouts are given without.
        _coins[i]->setScale(0.6f * f);
        _coins[i]->setPosition(34 * f, 2 * f);
        // The coin lies on top of the radio, so it must let taps through to it.
        _coins[i]->setTouchable(false);
        cell->addChild(_coins[i]);
        prices->addChild(cell);
        _priceGroup.addItem(_prices[i].get());
    }
    _content->addChild(prices);

    json rb = {{"h", 0}, {"t", 158}};
    _rulesBox = std::make_unique<TextBgCont>(BOX_W, RULES_H, &rb);
    json rc = {{"l", 10}, {"t", 6}};
    _rulesColumn = FUIUtils::genVerticalLayoutGroup(&rc, 0, "left");
    json rl = {{"wi", BOX_W - 20}};
    _rulesTxt = FUIUtils::genLabel(&rl, std::string(StyleNames::LABEL_ML_SMALL_LEFT));
    _rulesColumn->addChild(_rulesTxt);
    _rulesBox->addView(_rulesColumn);
    _content->addChild(_rulesBox->view());

    json br = {{"h", 0}, {"b", 10}};
    auto buttons = FUIUtils::genHorizontalLayoutGroup(&br, 8);
    // Fills the member passed by reference and adds it to the row, so the order of the calls below
    // is the order on screen. Five buttons of 100 with gaps of 8 take 532 of the 580.
    auto make = [&](std::shared_ptr<platform::Button>& b, const char* name, bool red) {
        json p;
        b = FUIUtils::genButton(&p, 100, 46, red);
        b->setName(name);
        buttons->addChild(b);
    };
    make(_publishBt, "publishBt", false);
    make(_reeditBt, "reeditBt", false);
    make(_replayBt, "replayBt", false);
    make(_duplBt, "duplBt", false);
    make(_delBt, "delBt", true);
    _content->addChild(buttons);
    DialogFit::setFittedContent(*this, _content, WIDTH, HEIGHT);
}

// addItem() was given raw pointers, and the group, declared after the radios, is destroyed before
// them; the radios are taken out while both still exist.
UdTrickPublish::~UdTrickPublish() {
    _priceGroup.removeAllItems();
}

// The target is 520 by 98: the label's own width, and the box's 110 less 6 above and below.
void UdTrickPublish::fitRules() {
    const float f = static_cast<float>(_sFactor);
    DialogFit::columnToBox(*_rulesColumn, {_rulesTxt.get()}, (BOX_W - 20) * f, (RULES_H - 12) * f);
}

}  // namespace billiard
