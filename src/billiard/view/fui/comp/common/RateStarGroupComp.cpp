/*
 * Lays out a row of stars and spreads a rating over them as half-star states. A tap travels from
 * the star's change event to onStarTapped, which sets the rating first and then dispatches the
 * group's own change, so a listener already reads the new rateVal. Stars start untouchable, so
 * input needs setRateEnable(true).
 */
#include "billiard/view/fui/comp/common/RateStarGroupComp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/UIControl.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

RateStarGroupComp::RateStarGroupComp(bool withRateCount, json* layout, double scale) {
    const double f = FUIUtils::factor();
    auto row = std::make_shared<platform::HorizontalLayout>();
    row->gap = static_cast<float>(5 * f * scale);
    row->verticalAlign = "middle";
    setLayout(row);
    for (int i = 0; i < STARS; ++i) {
        auto star = std::make_shared<RateStarComp>(i + 1);
        star->setScale(static_cast<float>(f * scale));
        star->setTouchable(false);
        star->addEventListener(platform::UIControl::CHANGE, [this](platform::DisplayEvent& e) {
            // The pointer form of any_cast gives null on another type instead of throwing. The
            // match is exact, so the star must send a plain int.
            const int* v = std::any_cast<int>(&e.data());
            if (v) onStarTapped(*v);
        });
        addChild(star);
        _stars[static_cast<size_t>(i)] = star;
    }
    if (withRateCount) {
        _countLab = std::make_shared<platform::Label>();
        _countLab->setText("(0)");
        _countLab->validate();  // the theme's default style first, then the count's own format
        if (auto* theme = BaseThemes::instance()) {
            auto fmt = theme->genFontTextFormat(theme->boldFontName(), 24 * scale, 0xFFFFFF, "center");
            fmt.bold = true;
            _countLab->setTextFormat(fmt);
        }
        _countLab->setTouchable(false);
        addChild(_countLab);
    }
    if (layout) FUIUtils::setLayougGroupProperties(this, layout);
}

std::array<int, RateStarGroupComp::STARS> RateStarGroupComp::starStates(double v) {
    std::array<int, STARS> states{};
    if (!(v >= 0 && v <= STARS)) return states;
    for (int i = STARS; i >= 1; --i) {
        // x counts the half stars of the rating that reach star i. For 3.3, star 3 has 2.6 and is
        // capped at 2 (full), star 4 has 0.6 and rounds to 1 (half), and star 5 has -1.4 and stays
        // empty.
        const double x = 2 * v - (2 * i - 2);
        // Halves go up: a star is half from 0.25 of it left, full from 0.75.
        states[static_cast<size_t>(i - 1)] = x >= 0 ? std::min(2, static_cast<int>(std::floor(x + 0.5))) : 0;
    }
    return states;
}

void RateStarGroupComp::setRateVal(double v, int rateCount) {
    // NaN fails both comparisons and is refused like any value out of range.
    if (!(v >= 0 && v <= STARS)) return;
    // The fraction is dropped: 4.5 is stored as 4 while the stars show four and a half. The range
    // check above keeps this conversion defined.
    _rateVal = static_cast<unsigned>(v);
    const auto states = starStates(v);
    for (int i = 0; i < STARS; ++i) _stars[static_cast<size_t>(i)]->setVal(states[static_cast<size_t>(i)]);
    // The default count of -1 leaves the label as it was, and 1500 shows as "(999)".
    if (rateCount >= 0 && _countLab)
        _countLab->setText("(" + std::to_string(std::min(rateCount, MAX_COUNT_SHOWN)) + ")");
}

void RateStarGroupComp::setRateEnable(bool enabled) {
    _enabled = enabled;
    for (auto& s : _stars) s->setTouchable(enabled);
}

void RateStarGroupComp::setGap(float gap) {
    // The gap is used as given, while the constructor's 5 units are multiplied by the factor and
    // the scale.
    if (auto* h = dynamic_cast<platform::HorizontalLayout*>(layout().get())) h->gap = gap;
    invalidate();
}

void RateStarGroupComp::onStarTapped(int value) {
    if (!_enabled) return;
    // No count is passed, so a tap leaves the number of ratings unchanged.
    setRateVal(value);
    dispatchEventWith(platform::UIControl::CHANGE, false, value);
}

}  // namespace billiard
