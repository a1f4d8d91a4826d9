/*
 * Builds the trick result dialog and drives its rating stars. The constructor stacks the message
 * box, the experience line, the link row and two button rows in an anchored body at tops computed
 * from the constants, so the dialog's height follows from them. Texts are left to the caller
 * through the getters. The star methods keep no state of their own: they pass everything on to the
 * one RateStarGroupComp.
 */
#include "billiard/view/fui/dialog/UdTrickGameOver.h"

#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

namespace {
constexpr double TITLE_H = 70, BOX_W = 468, BOX_H = 150, LINK_W = 300, LINK_H = 40, BUTTON_W = 150,
                 BUTTON_H = 48;
// Each top adds the height and gap of the row above, giving 12, 168, 198, 250 and 316, so changing
// one height moves everything below it.
constexpr double BOX_TOP = 12, EXP_TOP = BOX_TOP + BOX_H + 6, LINK_TOP = EXP_TOP + 30,
                 ROW2_TOP = LINK_TOP + LINK_H + 12, BOTTOM_TOP = ROW2_TOP + BUTTON_H + 18;
// 316 + 48 + 20 = 384; with the title's 70 the dialog is 454 high.
constexpr double BODY_H = BOTTOM_TOP + BUTTON_H + 20;
}  // namespace

UdTrickGameOver::UdTrickGameOver() {
    const float f = static_cast<float>(_sFactor);
    setName("UdTrickGameOver");
    setBgWH(WIDTH, TITLE_H + BODY_H);
    // The Return button below takes the exit button's place in _exit0Bt, so the corner one is
    // hidden.
    setCloseBtVisible(false);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(BODY_H) * f);

    json bx = {{"h", 0}, {"t", BOX_TOP}};
    _box = std::make_unique<TextBgCont>(BOX_W, BOX_H, &bx);
    json col = {{"h", 0}, {"v", 0}};
    auto column = FUIUtils::genVerticalLayoutGroup(&col, 10);
    json il = {{"wi", BOX_W - 32}};
    _info = FUIUtils::genLabel(&il, std::string(StyleNames::LABEL_ML_REGULAR_CENTER));
    _info->setName("infoTxt");
    column->addChild(_info);
    _stars = std::make_shared<RateStarGroupComp>(false, nullptr, 1.3);
    _stars->setName("stars");
    column->addChild(_stars);
    _box->addView(column);
    body->addChild(_box->view());

    json ex = {{"h", 0}, {"t", EXP_TOP}};
    _expAdd = FUIUtils::genLabel(&ex, std::string(StyleNames::LABEL_YELLOW_CENTER_REGULAR));
    _expAdd->setName("expAddTxt");
    body->addChild(_expAdd);

    json lr = {{"h", 0}, {"t", LINK_TOP}};
    auto linkRow = FUIUtils::genHorizontalLayoutGroup(&lr, 8);
    _linkCaption = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_REGULAR_LEFT);
    _linkCaption->setName("linkCaptionTxt");
    linkRow->addChild(_linkCaption);
    _linkBox = std::make_unique<TextBgCont>(LINK_W, LINK_H);
    json ll = {{"l", 8}, {"v", 0}, {"wi", LINK_W - 16}};
    _link = FUIUtils::genLabel(&ll, std::string(StyleNames::LABEL_LEFT_SMALL));
    _link->setName("linkTxt");
    _linkBox->addView(_link);
    linkRow->addChild(_linkBox->view());
    _copyBt = FUIUtils::genButton(nullptr, 80, LINK_H);
    _copyBt->setName("copyBt");
    linkRow->addChild(_copyBt);
    body->addChild(linkRow);

    json r2 = {{"h", 0}, {"t", ROW2_TOP}};
    auto row2 = FUIUtils::genHorizontalLayoutGroup(&r2, 16);
    _watchBt = FUIUtils::genButton(nullptr, BUTTON_W + 30, BUTTON_H);
    _watchBt->setName("watchReviewBt");
    _shareBt = FUIUtils::genButton(nullptr, BUTTON_W, BUTTON_H, true);
    _shareBt->setName("shareBt");
    row2->addChild(_watchBt);
    row2->addChild(_shareBt);
    body->addChild(row2);

    json r3 = {{"h", 0}, {"t", BOTTOM_TOP}};
    auto row3 = FUIUtils::genHorizontalLayoutGroup(&r3, 16);
    _replayBt = FUIUtils::genButton(nullptr, BUTTON_W, BUTTON_H);
    _replayBt->setName("replayBt");
    _exit0Bt = FUIUtils::genButton(nullptr, BUTTON_W, BUTTON_H, true);
    _exit0Bt->setName("returnBt");
    row3->addChild(_replayBt);
    row3->addChild(_exit0Bt);
    body->addChild(row3);
    setContent(body);
}

UdTrickGameOver::~UdTrickGameOver() = default;

// Clamps instead of rejecting: -1 shows no stars and a value above STARS shows STARS. The input
// flag is written on each call, so a caller that only changes the value must pass the current flag
// again.
void UdTrickGameOver::setStars(int value, bool input) {
    _stars->setRateVal(value < 0 ? 0 : value > RateStarGroupComp::STARS ? RateStarGroupComp::STARS : value);
    _stars->setRateEnable(input);
}

void UdTrickGameOver::setStarsVisible(bool visible) {
    _stars->setVisible(visible);
}

bool UdTrickGameOver::starsVisible() const {
    return _stars->visible();
}

// Ignores values outside 1 to STARS, then sends CHANGE from the star itself with the value as
// data; 3 goes to the star at index 2. The rating is not written here, so the result is up to the
// star's listeners.
void UdTrickGameOver::chooseStars(int value) {
    if (value < 1 || value > RateStarGroupComp::STARS) return;
    if (auto* star = _stars->star(value - 1))
        star->dispatchEventWith(platform::UIControl::CHANGE, false, value);
}

}  // namespace billiard
