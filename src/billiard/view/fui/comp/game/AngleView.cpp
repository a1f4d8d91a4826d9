/*
 * Lets the player pick a strike point on a ball picture, limits how far from the centre it may lie
 * and shades what the limit excludes. Touches reach onTouch, which turns them into offsets from
 * the centre for setValueWithXY; that clamps them, stores them in _marker and fires the update
 * event. setValue, reset and the glide write the same _marker, and all of them call placeMarker to
 * show it. A new value first stops a running glide, which would otherwise overwrite it. Touches
 * arrive only after addEvent.
 */
#include "billiard/view/fui/comp/game/AngleView.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/game/TopTipsVo.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/display/BitmapDataUtils.h"
#include "billiard/view/fui/ScreenDialogHooks.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "common/fui/utils/TweenUtils.h"
#include "platform/display/Quad.h"
#include "platform/display/Touch.h"

namespace billiard {

using common::Vector2D;
using platform::BitmapData;

AngleView::AngleView(bool withInput, bool isBig) : AngleView(withInput, isBig, Env{}) {}

AngleView::AngleView(bool withInput, bool isBig, Env env)
    : _env(std::move(env)), _withInput(withInput), _isBig(isBig) {
    // Only the two drawing functions get their defaults here; the other hooks, when empty, fall
    // back at the moment they are used.
    if (!_env.drawPoint) _env.drawPoint = &BitmapDataUtils::getAimPoint;
    if (!_env.drawShade) _env.drawShade = &BitmapDataUtils::getAimAngleMask;
    const double s = common::FUIUtils::factor();
    // The big form grows with the scale factor, while the small one keeps 38 and 33 whatever s is.
    _radius = isBig ? _RADIUS_BIG * s : _RADIUS_SMALL;
    _innerRadius = isBig ? _RADIUS_INNER_BIG * s : _RADIUS_INNER_SMALL;

    _markerImg =
        std::make_shared<platform::Image>(BitmapDataUtils::toTexture(_env.drawPoint(), "AngleView.point"));
    // The marker lies above the picture that listens on the small form, so it must not catch the
    // touches itself.
    _markerImg->setTouchable(false);
    if (isBig) {
        _picture = common::ImagePool::getImageByTextureName("imgCueAngleBallBig");
        _picture->setScale(static_cast<float>(2 * s));
        // Drawn at scale 2 * s, a texture w wide covers 2 * w * s, so its middle is at w * s.
        // Without a texture, 150 stands for w.
        float w = _picture->texture() ? _picture->texture()->width() : 150;
        _centre = {static_cast<float>(w * s), static_cast<float>(150 * s)};
        _markerImg->setScale(static_cast<float>(2 * s));
        float side = static_cast<float>(300 * s);
        auto square = std::make_shared<platform::Quad>(side, side, 0xFFFFFF);
        // Invisible, but it still serves as touch area: it reaches 150 * s, one radius, from the
        // centre each way and is added last, on top.
        square->setAlpha(0);
        square->setPosition(_centre.x - side / 2, _centre.y - side / 2);
        _touchArea = square;
        addChild(_picture);
        addChild(_markerImg);
        addChild(_touchArea);
    } else {
        _picture = common::ImagePool::getImageByTextureName("imgCueAngleBallSmall");
        // Shifts the ball's centre onto the view's origin, which is why _centre is (0, 0) here.
        _picture->setPosition(-SMALL_CENTRE_X, -SMALL_CENTRE_Y);
        _centre = {0, 0};
        _touchArea = _picture;
        addChild(_picture);
        addChild(_markerImg);
    }
    placeMarker();
}

// The glide's callbacks hold this view's pointer, so they must leave the juggler before the view
// is gone.
AngleView::~AngleView() {
    stopTween();
}

void AngleView::send(const std::string& name, std::any body) {
    if (_env.notify)
        _env.notify(name, std::move(body));
    else
        VarevedGameFacade::getInstance().sendNotification(name, std::move(body));
}

void AngleView::logError(const std::string& line) const {
    if (_env.logError)
        _env.logError(line);
    else
        DebugMediator::error(line);
}

// Gives the shortest text that reads back as the same double, so equal reaches share one key: per
// 7 gives "0.7", per 0 gives "0".
std::string AngleView::reachKey(double reach) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, reach);
    return std::string(buf, r.ptr);
}

void AngleView::setCuePer(int per) {
    // _reach still holds the previous limit here, so this has to run before the assignment below.
    if (_reach < 1 && _shownShade) {
        // Kept in the table under its reach; only taken off the view.
        _shownShade->removeFromParent();
        _shownShade.reset();
    }
    // A per of 12 gives 1 and a per of -3 gives 0, so the reach stays usable as a factor.
    _reach = std::clamp(per / 10.0, 0.0, 1.0);
    if (_reach >= 1) return;
    std::string key = reachKey(_reach);
    auto it = _shades.find(key);
    std::shared_ptr<platform::Image> shade;
    if (it != _shades.end()) {
        shade = it->second;
    } else {
        std::string failure;
        BitmapData bmp;
        try {
            bmp = _env.drawShade(_reach, std::round(_radius), std::round(_innerRadius));
            if (bmp.empty()) failure = "empty picture";
        } catch (const std::exception& e) {
            failure = e.what();
        }
        ++_shadesDrawn;
        // A failed drawing is counted but not stored, so the next call with this limit tries
        // again. The new reach holds all the same, only without shading.
        if (!failure.empty()) {
            logError("AngleView.setCuePer() " + std::to_string(per) + " " + failure);
            return;
        }
        shade = std::make_shared<platform::Image>(BitmapDataUtils::toTexture(bmp, "AngleView.shade" + key));
        shade->setTouchable(false);
        _shades[key] = shade;
    }
    float w = shade->texture() ? shade->texture()->width() : 0;
    float h = shade->texture() ? shade->texture()->height() : 0;
    // On the big form the shade then goes in between the marker and the touch square, which stays
    // on top.
    shade->setPosition(_centre.x - w / 2, _centre.y - h / 2);
    // Under the marker on the small form, over it on the big one.
    addChildAt(shade, getChildIndex(_markerImg.get()) + (_isBig ? 1 : 0));
    _shownShade = shade;
}

void AngleView::addEvent() {
    if (_touchListener) return;
    _touchListener =
        _touchArea->addEventListener(platform::DisplayEvent::TOUCH, [this](platform::DisplayEvent& e) {
            if (auto* t = dynamic_cast<platform::TouchEvent*>(&e)) onTouch(*t);
        });
}

void AngleView::removeEvent() {
    if (!_touchListener) return;
    // Clearing the id after the removal is what lets addEvent register again.
    _touchArea->removeEventListener(_touchListener);
    _touchListener = 0;
}

const Vector2D& AngleView::getValue() {
    _result.reset(_marker.x / _radius, _marker.y / _radius);
    return _result;
}

void AngleView::setValue(const Vector2D& point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    stopTween();
    _marker.reset(point.x * _radius, point.y * _radius);
    placeMarker();
}

void AngleView::setValueWithXY(double px, double py) {
    if (!std::isfinite(px) || !std::isfinite(py)) return;
    stopTween();
    // Shortens the vector but keeps its direction. With radius 38 and reach 0.5 the limit is 19:
    // (30, 40) has length 50, k is 0.38 and the marker lands on (11.4, 15.2). A length above the
    // limit is above 0, so the division is defined.
    const double limit = _radius * _reach;
    const double len = std::sqrt(px * px + py * py);
    if (len > limit) {
        const double k = limit / len;
        px *= k;
        py *= k;
    }
    _marker.reset(px, py);
    placeMarker();
    // Sent last, so a listener that calls getValue() reads the clamped position.
    dispatchEventWith(EVT_ANGLE_UPDATE);
}

void AngleView::reset() {
    stopTween();
    _marker.reset(0, 0);
    placeMarker();
}

void AngleView::updateAngleByTween(const Vector2D& val) {
    if (!std::isfinite(val.x) || !std::isfinite(val.y)) return;
    stopTween();
    // Read after the old glide has stopped, so a new glide starts where the marker stands now.
    const Vector2D from(_marker.x / _radius, _marker.y / _radius), to = val;
    _tweenRatio = 0;
    auto tween = std::make_shared<platform::Tween>(this, TWEEN_SEC, platform::Ease::Linear);
    tween->animate(platform::TweenProperty::member(&_tweenRatio), 1);
    // Both ends are kept as values and scaled on each step: from x 0.2 to 0.6, a ratio of 0.5
    // gives 0.4, or 15.2 units on the small form.
    tween->onUpdate([this, from, to] {
        const double k = _tweenRatio;
        _marker.reset((from.x + (to.x - from.x) * k) * _radius, (from.y + (to.y - from.y) * k) * _radius);
        placeMarker();
    });
    // Sets the exact end point, free of rounding in the ratio, and drops _tween so that tweening()
    // turns false.
    tween->onComplete([this, to] {
        _tween.reset();
        _marker.reset(to.x * _radius, to.y * _radius);
        placeMarker();
    });
    platform::Juggler& j = _env.juggler ? *_env.juggler : common::TweenUtils::juggler();
    _tween = j.add(tween);
}

void AngleView::stopTween() {
    if (!_tween) return;
    // Must pick the same juggler as updateAngleByTween, or the glide would keep running.
    platform::Juggler& j = _env.juggler ? *_env.juggler : common::TweenUtils::juggler();
    j.remove(_tween);
    _tween.reset();
}

void AngleView::placeMarker() {
    // The marker is placed by its top left corner, so it moves back by 5 picture pixels times its
    // scale: 5 units on the small form, 10 * s on the big one.
    float half = 5 * _markerImg->scaleX();
    _markerImg->setPosition(static_cast<float>(_centre.x + _marker.x) - half,
                            static_cast<float>(_centre.y + _marker.y) - half);
}

void AngleView::onTouch(platform::TouchEvent& e) {
    const platform::Touch* t = e.getTouch(_touchArea.get());
    if (!t || t->phase == platform::TouchPhase::Hover || t->phase == platform::TouchPhase::Stationary) return;
    if (!std::isfinite(t->globalX) || !std::isfinite(t->globalY)) return;
    // With no reach there is nothing to set. The tip shows once per press, not on each move, and
    // the return also keeps the small form from opening the dialog.
    if (_reach <= 0) {
        if (t->phase == platform::TouchPhase::Began)
            send(VarevedGameFacade::SHOW_TOP_TIPS, TopTipsVo(S::toptipsNotSpin()));
        return;
    }
    const bool pc = _env.isPcVer ? _env.isPcVer() : CC::IS_PC_VER();
    if (_isBig || pc) {
        // A drag beyond the limit is not dropped: the marker follows it along the rim, since
        // setValueWithXY clamps.
        if (t->phase == platform::TouchPhase::Began || t->phase == platform::TouchPhase::Moved) {
            platform::Point2D p = t->getLocation(this);
            setValueWithXY(p.x - _centre.x, p.y - _centre.y);
        }
        return;
    }
    // The small form of the touch editions is a button: a release on it opens the dialog.
    if (t->phase != platform::TouchPhase::Ended || t->cancelled) return;
    // Measured in the touch area's own coordinates, so a finger that slid off the picture before
    // release opens nothing.
    platform::Point2D p = t->getLocation(_touchArea.get());
    platform::Rect2D area = _touchArea->localBounds();
    if (!area.contains(p.x, p.y)) return;
    if (_env.showCueAngleDialog)
        _env.showCueAngleDialog();
    else if (auto& show = ScreenDialogHooks::of(VarevedGameFacade::getInstance()).showCueAngleDialog)
        show();
}

}  // namespace billiard
