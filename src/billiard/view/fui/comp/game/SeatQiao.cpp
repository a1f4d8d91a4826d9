/*
 * Runs a small animation state machine on one holder sprite, whose single child is either the turn
 * marker or an aim icon. At most one tween is current: run records it, and stopTween takes it off
 * the juggler before another starts. Growing and shrinking end by themselves, while flashing
 * alternates between flashOut and flashIn until something stops it.
 */
#include "billiard/view/fui/comp/game/SeatQiao.h"

#include "billiard/configs/TC.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/ImagePool.h"
#include "common/fui/utils/TweenUtils.h"
#include "platform/tween/Tween.h"

namespace billiard {

using platform::Ease;
using platform::Tween;

namespace {
std::shared_ptr<platform::Image> centred(const char* texture) {
    auto img = common::ImagePool::getImageByTextureName(texture);
    if (auto t = img->texture()) img->setPivot(t->width() / 2, t->height() / 2);
    return img;
}
}  // namespace

SeatQiao::SeatQiao(int id, platform::Juggler* juggler)
    : _id(id), _juggler(juggler ? juggler : &common::TweenUtils::juggler()) {
    _holder = std::make_shared<platform::Sprite>();
    addChild(_holder);
    _marker = centred(MARKER);
    _aims = {centred("imgAimGolden0000"), centred("imgAimSilver0000"), centred("imgAimBronze0000")};
    setTouchable(false);
}

// The tweens point at the holder and their callbacks capture this, so none may stay on the juggler
// after destruction.
SeatQiao::~SeatQiao() {
    stopTween();
}

platform::TweenPtr SeatQiao::run(platform::TweenPtr tween) {
    _tween = tween;
    return _juggler->add(std::move(tween));
}

void SeatQiao::stopTween() {
    if (!_tween) return;
    _juggler->remove(_tween);
    _tween = nullptr;
}

void SeatQiao::setPicture(const std::shared_ptr<platform::Image>& picture) {
    // Emptying first keeps one picture in the holder, which currentPicture relies on by reading
    // child 0.
    _holder->removeChildren();
    _holder->addChild(picture);
}

platform::Image* SeatQiao::currentPicture() const {
    return _holder->numChildren() ? dynamic_cast<platform::Image*>(_holder->getChildAt(0)) : nullptr;
}

void SeatQiao::showQiao() {
    stopTween();
    setPicture(_marker);
    if (_shown) return;
    _holder->setScale(HIDDEN_SCALE);
    _holder->setAlpha(1);
    auto t = std::make_shared<Tween>(_holder.get(), TC::QIAO_TWEEN_TIME, Ease::Linear);
    t->animate("scale", 1).onComplete([this] {
        _tween = nullptr;
        // Set only at the end of the growth: if an aim tool interrupts it, the next showQiao grows
        // the marker again from HIDDEN_SCALE.
        _shown = true;
    });
    run(t);
    setVisible(true);
}

void SeatQiao::hideQiao() {
    stopTween();
    // Cleared at the start of the shrink, so a showQiao that interrupts it runs the growth again
    // instead of returning early.
    _shown = false;
    _holder->setAlpha(1);
    auto t = std::make_shared<Tween>(_holder.get(), TC::QIAO_TWEEN_TIME, Ease::BackInOut);
    t->animate("scale", HIDDEN_SCALE).onComplete([this] {
        _tween = nullptr;
        _holder->removeChildren();
    });
    run(t);
}

void SeatQiao::startFlashSightTool(int type) {
    if (type < 0 || type > 2) {
        common::FuiTrace::trace("SeatQiao: no aim tool of type " + std::to_string(type));
        return;
    }
    setPicture(_aims[static_cast<size_t>(type)]);
    stopTween();
    _holder->setAlpha(1);
    // Full size even when the marker's growth was cut short by the tool.
    _holder->setScale(1);
    flashOut();
}

void SeatQiao::flashOut() {
    auto t = std::make_shared<Tween>(_holder.get(), TC::FLASH_QIAO_IN, Ease::Linear);
    // Each half starts the other on completion, and run replaces the finished tween in _tween, so
    // stopTween can always reach the current half.
    t->animate("alpha", 0).onComplete([this] { flashIn(); });
    run(t);
}

void SeatQiao::flashIn() {
    auto t = std::make_shared<Tween>(_holder.get(), TC::FLASH_QIAO_OUT, Ease::Linear);
    t->animate("alpha", 1).onComplete([this] { flashOut(); });
    run(t);
}

void SeatQiao::stopFlashSightTool() {
    stopTween();
    _holder->setScale(1);
    _holder->setAlpha(1);
}

}  // namespace billiard
