/*
 * Creates the button rows, value displays and hint bubble that a game-over dialog is assembled
 * from. The constructor fills three rows but does not add them to the dialog itself; that
 * placement is left to other code. The review button starts outside its row, and
 * setWatchReviewBtVisible puts it in or takes it out. The hint has one reusable callout, which is
 * closed before each new showing, when the button is hidden and on destruction.
 */
#include "billiard/view/fui/dialog/UdAbstractGameOver.h"

#include "billiard/configs/TC.h"
#include "billiard/view/fui/BaseThemes.h"
#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "common/fui/utils/TweenUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

std::shared_ptr<platform::Button> UdAbstractGameOver::iconButton(const std::string& name,
                                                                 const std::string& icon) {
    const float f = static_cast<float>(FUIUtils::factor());
    auto b = FUIUtils::genButton(nullptr, ICON_BUTTON_WIDTH, BUTTON_HEIGHT);
    b->setName(name);
    auto img = common::ImagePool::getImageByTextureName(icon);
    // Lets touches on the icon reach the button beneath it.
    img->setTouchable(false);
    if (auto t = img->texture()) {
        // The icon fills most of the button's height, centred on it.
        const float s = 0.8f * BUTTON_HEIGHT * f / t->height();
        img->setScale(s);
        img->setPosition((ICON_BUTTON_WIDTH * f - t->width() * s) / 2,
                         (BUTTON_HEIGHT * f - t->height() * s) / 2);
    }
    b->addChild(img);
    return b;
}

UdAbstractGameOver::UdAbstractGameOver() {
    json r1;
    _row1 = FUIUtils::genHorizontalLayoutGroup(&r1, ROW_GAP);
    _rePlayBt = FUIUtils::genButton(nullptr, BUTTON_WIDTH, BUTTON_HEIGHT);
    _rePlayBt->setName("rePlayBt");
    _shareBt = FUIUtils::genButton(nullptr, BUTTON_WIDTH, BUTTON_HEIGHT);
    _shareBt->setName("shareBt");
    _exit0Bt = FUIUtils::genButton(nullptr, BUTTON_WIDTH, BUTTON_HEIGHT, true);
    _exit0Bt->setName("exit0Bt");
    for (auto& b : {_rePlayBt, _shareBt, _exit0Bt}) _row1->addChild(b);

    json r2;
    _row2 = FUIUtils::genHorizontalLayoutGroup(&r2, ROW_GAP);
    _watchReviewBt = FUIUtils::genButton(nullptr, BUTTON_WIDTH + 40, BUTTON_HEIGHT);
    _watchReviewBt->setName("watchReviewBt");
    _showTableBt = FUIUtils::genButton(nullptr, BUTTON_WIDTH, BUTTON_HEIGHT, true);
    _showTableBt->setName("showTableBt");
    _rankBt = iconButton("rankBt", "iconRank0000");
    _taskBt = iconButton("taskBt", "iconTask0000");
    // The review button is left out here, so it has no parent until it is made visible.
    for (auto& b : {_showTableBt, _rankBt, _taskBt}) _row2->addChild(b);

    json r3;
    _row3 = FUIUtils::genHorizontalLayoutGroup(&r3, 24);
    _heartVal = std::make_shared<UserValComp>(UserValComp::HEART, true, 110, 32);
    _coinVal = std::make_shared<UserValComp>(UserValComp::COIN, true, 150, 32);
    _row3->addChild(_heartVal);
    _row3->addChild(_coinVal);

    json tl = {{"wi", 260}};
    _tipsLab = FUIUtils::genLabel(&tl, std::string(StyleNames::LABEL_CENTER_REGULAR_DARK));
    // The hint is a sentence: it wraps inside the bubble rather than running past both its sides
    // (styled first, since the style's format would replace the wrap).
    _tipsLab->validate();
    _tipsLab->setWordWrap(true);
}

// The fade was started with a raw pointer to the callout, so it has to be stopped before the
// members are destroyed.
UdAbstractGameOver::~UdAbstractGameOver() {
    closeWatchReviewTips();
}

// Can be called at any time, also with no hint made yet or none showing. The callout is taken off
// the display but kept, so that the next hint can use it again.
void UdAbstractGameOver::closeWatchReviewTips() {
    if (_tipsFade) common::TweenUtils::stop(_tipsFade);
    _tipsFade.reset();
    if (_tips) {
        common::TweenUtils::killAllTween(_tips.get());
        _tips->removeFromParent();
        _tips->setVisible(false);
    }
}

void UdAbstractGameOver::showWatchReviewTips(const std::string& text) {
    // Ends a hint still fading, so that two fades never work on the same callout.
    closeWatchReviewTips();
    if (!_tips) {
        _tips = std::make_shared<platform::Callout>();
        _tips->setName("watchReviewTips");
        _tips->arrowPosition = "top";
        _tips->setContent(_tipsLab);  // kept for the next hint
        _tips->setTouchable(false);   // touches inside or outside leave it open
    }
    _tipsLab->setText(text);
    addChild(_tips);
    // The callout is measured after the new text is set; its width is needed for centring below.
    platform::UIControl::validateTree(*_tips);
    if (_watchReviewBt->parent()) {
        platform::UIControl::validateTree(*this);
        // Bounds are taken in this dialog's coordinates, where the callout lives. A button at x
        // 100, 160 wide, with a callout 260 wide gives 100 + (160 - 260) / 2 = 50, with the
        // callout's top at the button's lower edge.
        const platform::Rect2D origin = _watchReviewBt->getBounds(this);
        _tips->setPosition(origin.x + (origin.width - _tips->width()) / 2, origin.bottom());
    }
    _tips->setAlpha(0);
    _tipsFade = common::TweenUtils::showAndHideByAlpha(
        _tips.get(), TC::CHAT_SP_SHOW_DUR(), TC::CHAT_SP_SHOWING_DUR(), TC::CHAT_SP_HIDE_DUR(), 1.0f);
}

// Having a parent is what counts as visible, so there is no separate flag to keep in step. Index 0
// puts the button first in the row, and the parent test makes repeated calls harmless. Hiding it
// closes the hint as well, since the hint points at this button.
void UdAbstractGameOver::setWatchReviewBtVisible(bool visible) {
    if (visible) {
        if (!_watchReviewBt->parent()) _row2->addChildAt(_watchReviewBt, 0);
    } else {
        closeWatchReviewTips();
        if (_watchReviewBt->parent()) _watchReviewBt->removeFromParent();
    }
}

bool UdAbstractGameOver::watchReviewBtVisible() const {
    return _watchReviewBt->parent() != nullptr;
}

}  // namespace billiard
