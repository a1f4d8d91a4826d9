/*
 * Lays out the add-balls dialog once, in the constructor: captions, steppers, count and buttons
 * are created, named and hung in one plain group, which then becomes the dialog's content and is
 * fitted to the screen. No texts are set here; callers reach the parts through the header's
 * getters. Positions in the json objects are unscaled, while those set directly on a stepper are
 * multiplied by _sFactor.
 */
#include "billiard/view/fui/dialog/UdTrickAddBalls.h"

#include <nlohmann/json.hpp>
#include <string>

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdTrickAddBalls::UdTrickAddBalls() {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    _content = FUIUtils::genLayoutGroup();
    _content->setWidth(static_cast<float>(WIDTH) * f);

    json type = {{"x", 20}, {"y", 6}, {"wi", WIDTH - 40}};
    _typeLab = FUIUtils::genLabel(&type, std::string(StyleNames::LABEL_REGULAR_LEFT));
    _typeLab->setName("typeLab");
    _content->addChild(_typeLab);

    // The two steppers one above the other on the text background.
    json box = {{"x", 60}, {"y", 40}};
    auto stepBox = std::make_shared<TextBgCont>(250, 110, &box);
    _normalComp = std::make_shared<AddBallComp>(1);
    _normalComp->setName("normalComp");
    _normalComp->setPosition(25 * f, 10 * f);
    stepBox->view()->addChild(_normalComp);
    _yelloComp = std::make_shared<AddBallComp>(3);
    _yelloComp->setName("yelloComp");
    _yelloComp->setPosition(25 * f, 60 * f);
    stepBox->view()->addChild(_yelloComp);
    _content->addChild(stepBox->view());

    json leftTitle = {{"x", 60}, {"y", 166}, {"wi", 170}};
    _leftTitleLab = FUIUtils::genLabel(&leftTitle, std::string(StyleNames::LABEL_REGULAR_LEFT));
    _leftTitleLab->setName("leftTitleLab");
    _content->addChild(_leftTitleLab);
    // The count box ends at 240 + 70 = 310, level with the right edge of the stepper box (60 +
    // 250), and the label's y of 6 inside it puts the count on the caption's line at 166.
    json leftBg = {{"x", 240}, {"y", 160}};
    auto leftBox = std::make_shared<TextBgCont>(70, 36, &leftBg);
    json left = {{"x", 0}, {"y", 6}, {"wi", 70}};
    _leftLab = FUIUtils::genLabel(&left, std::string(StyleNames::LABEL_REGULAR_CENTER));
    _leftLab->setName("leftLab");
    leftBox->addView(_leftLab);
    _content->addChild(leftBox->view());

    json add = {{"x", 55}, {"y", 214}};
    _addBt = FUIUtils::genButton(&add, 120, 44);
    _addBt->setName("addBt");
    _content->addChild(_addBt);
    json close = {{"x", 195}, {"y", 214}};
    // The inherited exit button serves as Close, which closeBt() returns. 55 + 120 + 20 + 120 + 55
    // = 370 centres the pair.
    _exit0Bt = FUIUtils::genButton(&close, 120, 44, true);
    _exit0Bt->setName("exit0Bt");
    _content->addChild(_exit0Bt);

    setContent(_content);
    DialogFit::toScreen(*this, static_cast<float>(WIDTH), static_cast<float>(HEIGHT), f);
}

}  // namespace billiard
