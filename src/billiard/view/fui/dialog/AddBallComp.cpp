/*
 * Draws a small stepper for a number of balls and reports each step as an event. The constructor
 * lays out the picture, the two buttons, the count and a cover from left to right in design units
 * times the 2D factor. Both buttons go through minus and plus, which test the cover and the
 * limits, store the new count and then dispatch the change.
 */
#include "billiard/view/fui/dialog/AddBallComp.h"

#include <nlohmann/json.hpp>
#include <string>

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

AddBallComp::AddBallComp(int renderType) : _renderType(renderType) {
    const float f = static_cast<float>(FUIUtils::factor());
    // Ball 2 stands for the numbered balls, a plain yellow ball for the yellow ones.
    _ball = std::make_shared<Ball2DView>(
        renderType == Ball2DView::PLAIN_YELLOW ? 0 : 2,
        renderType == Ball2DView::PLAIN_YELLOW ? Ball2DView::PLAIN_YELLOW : Ball2DView::NUMBERED, 15);
    _ball->setPosition(15 * f, 20 * f);
    addChild(_ball);
    json minus = {{"x", 44}, {"y", 2}};
    _minusBt = FUIUtils::genButton(&minus, 40, 36);
    _minusBt->setName("minusBt");
    _minusBt->setLabel("-");
    addChild(_minusBt);
    json countBg = {{"x", 90}, {"y", 2}};
    auto bg = std::make_shared<TextBgCont>(60, 36, &countBg);
    json count = {{"x", 0}, {"y", 6}, {"wi", 60}};
    _countLab = FUIUtils::genLabel(&count, std::string(StyleNames::LABEL_REGULAR_CENTER));
    _countLab->setName("countLab");
    _countLab->setText("0");
    bg->addView(_countLab);
    addChild(bg->view());
    json plus = {{"x", 156}, {"y", 2}};
    _plusBt = FUIUtils::genButton(&plus, 40, 36);
    _plusBt->setName("plusBt");
    _plusBt->setLabel("+");
    addChild(_plusBt);
    // Covers the three controls and takes their taps.
    _disableSpr = std::make_shared<platform::Quad>(160 * f, 40 * f, 0x000000);
    _disableSpr->setName("disableSpr");
    _disableSpr->setAlpha(0.3f);
    // Spans x 40 to 200, which takes in the controls from 44 to 156 + 40 = 196 and leaves the ball
    // picture uncovered.
    _disableSpr->setPosition(40 * f, 0);
    _disableSpr->setVisible(false);
    addChild(_disableSpr);

    auto* self = this;
    _minusBt->addEventListener(platform::UIControl::TRIGGERED,
                               [self](platform::DisplayEvent&) { self->minus(); });
    _plusBt->addEventListener(platform::UIControl::TRIGGERED,
                              [self](platform::DisplayEvent&) { self->plus(); });
}

// Takes the value as given: the limits are tested in minus and plus, so the caller keeps it in
// range.
void AddBallComp::setCurrVal(int v) {
    _currVal = v;
    _countLab->setText(std::to_string(v));
}

bool AddBallComp::minus() {
    // The cover is tested here too, because this method is public and can be called without a tap.
    if (covered() || _currVal <= 0) return false;
    setCurrVal(_currVal - 1);
    dispatchEventWith(EVT_CHANGE);
    return true;
}

bool AddBallComp::plus() {
    if (covered() || _currVal >= _maxCount) return false;
    // Stored before the event goes out, so a listener that reads currVal gets the new count.
    setCurrVal(_currVal + 1);
    dispatchEventWith(EVT_CHANGE);
    return true;
}

}  // namespace billiard
