/*
 * Builds the strip once in the constructor and then moves the whole container along y with two
 * tweens. showToptips sets the text and attaches the content, startShow brings y to 0, its
 * completion calls startHide, and the completion of that one detaches the content. Whether
 * _showTween or _hideTween is set tells the phases apart, so each completion resets its own
 * pointer.
 */
#include "billiard/view/dialog/TopTips.h"

#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/utils/ScreenUtils.h"

namespace billiard {

using common::TweenUtils;
using platform::Tween;
using platform::TweenProperty;

TopTips::TopTips() {
    float f = static_cast<float>(common::FUIUtils::factor());
    bool pad = common::ScreenUtils::isPad();
    _w = (pad ? 900 : 500) * f;
    _h = (pad ? 36 : 72) * f;
    _content = std::make_shared<platform::Sprite>();
    auto bg = BaseThemes::nineSlice("bgTopTips0000", {5, 5, 19, 19});
    bg->setSize(_w, _h);
    _content->addChild(bg);
    _label = common::FUIUtils::genLabel(nullptr, std::string(StyleNames::LABEL_TOP_TIPS));
    _label->setSize(_w - 10 * f, _h - 10 * f);
    _label->setPosition(5, 5);
    _content->addChild(_label);
    _content->setY(5 * f);
    setPivotX(_w / 2);
    setTouchable(false);
}

// The completion callbacks hold a bare this, so neither tween may outlive the strip.
TopTips::~TopTips() {
    TweenUtils::stop(_showTween);
    TweenUtils::stop(_hideTween);
}

void TopTips::showToptips(const TopTipsVo& record) {
    _label->setText(record.tipsTxt);
    if (!contentAttached()) {
        // Only a detached strip is put above the edge; an attached one keeps its y, so a new text
        // does not make it jump.
        setY(-_h);
        addChild(_content);
        platform::UIControl::validateTree(*_content);
    }
    // A slide-in already running is left alone and just carries the new text.
    if (!_hideTween) {
        if (!_showTween) startShow();
        return;
    }
    TweenUtils::stop(_hideTween);
    _hideTween.reset();
    startShow();
}

void TopTips::startShow() {
    TweenUtils::stop(_showTween);
    auto t = std::make_shared<Tween>(this, 1.0, platform::Ease::Linear);
    t->animate(TweenProperty::of(this, "y"), 0);
    t->onComplete([this] {
        _showTween.reset();
        startHide();
    });
    _showTween = TweenUtils::juggler().add(t);
}

void TopTips::startHide() {
    auto t = std::make_shared<Tween>(this, 0.8);
    // The delay is the stay, so _hideTween is already set while the strip stands still.
    t->animate(TweenProperty::of(this, "y"), -_h).setDelay(4.0);
    t->onComplete([this] {
        _hideTween.reset();
        _content->removeFromParent();
    });
    _hideTween = TweenUtils::juggler().add(t);
}

}  // namespace billiard
