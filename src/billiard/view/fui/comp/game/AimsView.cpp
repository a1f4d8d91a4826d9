/*
 * Draws the aiming guide on the table from the shared prediction in gameTable().aim, and flashes
 * markers over chosen balls. The constructor makes each line, band, ring and marker once; later
 * calls just show, hide and place them, so aiming creates no display objects. The prediction must
 * be up to date before rotationCueSpAndDrawAim runs, since that method reads it and computes no
 * path itself. Table coordinates are multiplied by the scale when rings, markers and stick are
 * placed. Marker flashing runs on the view's own juggler, apart from the guide.
 */
#include "billiard/view/fui/comp/game/AimsView.h"

#include <algorithm>
#include <cmath>

#include "billiard/GameTable.h"
#include "billiard/collision/Collision.h"
#include "billiard/cue/CueEngine.h"
#include "billiard/game/ICueSiteComp.h"
#include "billiard/model/ModelLog.h"
#include "billiard/utils/display/BitmapDataUtils.h"
#include "common/fui/utils/A.h"
#include "platform/display/FrameClock.h"
#include "uitls/BallUtils.h"

namespace billiard {

using common::Vector2D;
using platform::Sprite;
using platform::ThreeSliceImage;

namespace {

bool finite(const Vector2D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

AimsView::AimsView() : AimsView(Env{}) {}

AimsView::AimsView(Env env) : _env(std::move(env)), _root(std::make_shared<Sprite>()) {
    setName("aimsView");
    const BitmapDataUtils::Metrics m = BitmapDataUtils::Metrics::current();
    // Scale and radius must be known before any piece is made, because the factory methods below
    // read both.
    _s = m.scale;
    _R = m.radius;
    // Without a clock the juggler is not attached here, so this view does nothing to advance the
    // flashes.
    if (_env.clock) _juggler.attach(*_env.clock);

    // Every picture is drawn and uploaded once, here.
    using U = BitmapDataUtils;
    const auto whiteLine =
        U::toTexture(U::drawBDLine(_ORIGION_LINE_WIDTH, _GUIDE_LINE_COLOR, m), "aimLineWhite");
    const auto redLine =
        U::toTexture(U::drawBDLine(_ORIGION_LINE_WIDTH, _TARGET_LINE_COLOR, m), "aimLineRed");
    const auto whiteBand = U::toTexture(U::drawBDBand(_R, _GUIDE_LINE_COLOR, false, m), "aimBandWhite");
    const auto whiteFade = U::toTexture(U::drawBDBand(_R, _GUIDE_LINE_COLOR, true, m), "aimBandWhiteFade");
    const auto redBand = U::toTexture(U::drawBDBand(_R, _TARGET_LINE_COLOR, false, m), "aimBandRed");
    const auto redFade = U::toTexture(U::drawBDBand(_R, _TARGET_LINE_COLOR, true, m), "aimBandRedFade");
    const auto whiteRing =
        U::toTexture(U::drawBDAimCircle(_ORIGION_LINE_WIDTH, false, _GUIDE_LINE_COLOR, m), "aimRingWhite");
    const auto redRing =
        U::toTexture(U::drawBDAimCircle(_ORIGION_LINE_WIDTH, false, _TARGET_LINE_COLOR, m), "aimRingRed");
    const auto crossedRing =
        U::toTexture(U::drawBDAimCircle(_ORIGION_LINE_WIDTH, true, _DISABLE_COLOR, m), "aimRingCrossed");

    // Later children draw over earlier ones, so the rings lie above the lines and bands, and the
    // markers, added last, lie above the rings.
    for (auto& layer : _layers) {
        layer = std::make_shared<Sprite>();
        _root->addChild(layer);
    }
    _layers[0]->setName("whiteLines");
    _layers[1]->setName("redLines");
    _layers[2]->setName("whiteBands");
    _layers[3]->setName("redBands");
    _layers[4]->setName("rings");

    const double R = _R;
    // Index 0 is the cue ball's way to its first contact, 3 its way after that contact, and 2 the
    // stretch that follows. The order is not the order along the path.
    _gLine[0] = makeLine(whiteLine, true, -2 * R, "_gLine0");
    _gLine[1] = makeLine(whiteLine, false, R, "_gLine1");
    _gLine[2] = makeLine(whiteLine, false, R, "_gLine2");
    _gLine[3] = makeLine(whiteLine, false, -R, "_gLine3");
    for (auto& p : _gLine) _layers[0]->addChild(p);

    // Index 0 is the struck ball's way, 1 its way after its own hit, 2 the second ball and 3 the
    // third.
    _tLine[0] = makeLine(redLine, true, -R, "_tLine0");
    _tLine[1] = makeLine(redLine, true, 0, "_tLine1");
    _tLine[2] = makeLine(redLine, true, 0, "_tLine2");
    _tLine[3] = makeLine(redLine, true, 0, "_tLine3");
    _tLine[4] = makeLine(redLine, false, -R, "_tLine4");
    for (auto& p : _tLine) _layers[1]->addChild(p);

    // Solid and fading bands are separate pieces, and rotationCueSpAndDrawAim picks one of them
    // for a stretch when the power is above zero.
    _gBand[0] = makeBand(whiteBand, 2 * R, "_gBand0");
    _gBand[1] = makeBand(whiteBand, 2 * R, "_gBand1");
    _gBandAlpha[0] = makeBand(whiteFade, R, "_gBand0Alpha");
    _gBandAlpha[1] = makeBand(whiteFade, R, "_gBand1Alpha");
    _gBandAlpha[2] = makeBand(whiteFade, R, "_gBand2Alpha");
    for (auto& p : _gBand) _layers[2]->addChild(p);
    for (auto& p : _gBandAlpha) _layers[2]->addChild(p);

    _tBand0 = makeBand(redBand, 2 * R, "_tBand0");
    _layers[3]->addChild(_tBand0);
    _tBandAlpha[0] = makeBand(redFade, R, "_tBand0Alpha");
    _tBandAlpha[1] = makeBand(redFade, R, "_tBand1Alpha");
    _tBandAlpha[2] = makeBand(redFade, R, "_tBand2Alpha");
    _tBandAlpha[3] = makeBand(redFade, R, "_tBand3Alpha");
    for (auto& p : _tBandAlpha) _layers[3]->addChild(p);

    _gCircle0 = makeRing(whiteRing, "_gCircle0");
    _gDisableCircle0 = makeRing(crossedRing, "_gDisableCircle0");
    _gCircle1 = makeRing(whiteRing, "_gCircle1");
    _tCircle = makeRing(redRing, "_tCircle");
    for (auto* r : {&_gCircle0, &_gDisableCircle0, &_gCircle1, &_tCircle}) _layers[4]->addChild(*r);

    const platform::TexturePtr tips = common::A::getTexture(MARKER_TEXTURE);
    if (!tips) logError(std::string("AimsView: no texture ") + MARKER_TEXTURE + ", the markers draw nothing");
    for (size_t i = 0; i < _markers.size(); ++i) {
        auto img = std::make_shared<platform::Image>(tips);
        // The pivot in the middle keeps a marker centred on its ball at any scale.
        if (tips) img->setPivot(tips->width() / 2, tips->height() / 2);
        auto marker = std::make_shared<Sprite>();
        marker->setName("marker" + std::to_string(i));
        marker->addChild(img);
        marker->setScale(static_cast<float>(1.5 * _s));
        marker->setVisible(false);
        marker->setAlpha(0);
        marker->setTouchable(false);
        _markers[i] = marker;
        _root->addChild(marker);
    }

    // Nothing is drawn until the table shows the guide for a turn.
    _root->setTouchable(false);
    addChild(_root);
    setVisible(false);
}

AimsView::~AimsView() {
    // The tweens hold raw pointers to the markers, and an attached clock would go on driving the
    // juggler, so both ties are cut before the members are destroyed.
    _juggler.removeAll();
    _juggler.detach();
}

std::shared_ptr<LineAimSpr> AimsView::makeLine(const platform::TexturePtr& tex, bool rimStart, double addLen,
                                               const char* name) {
    // Cut across: the round start, the stretching middle, the round end.
    auto img = std::make_shared<ThreeSliceImage>(tex, static_cast<float>(6 * _s), static_cast<float>(9 * _s));
    // Half the skip length behind the start, in screen pixels (not scaled); a rim start begins one
    // radius further on.
    img->setX(static_cast<float>(rimStart ? _R * _s - _lineSkip / 2 : -_lineSkip / 2));
    // Raised by half its height, the picture has its long axis on the piece's own y = 0, the line
    // between the two points.
    img->setY(-img->height() / 2);
    auto piece = std::make_shared<LineAimSpr>(img, _lineSkip, _s, addLen, _R);
    piece->setName(name);
    piece->setVisible(false);
    return piece;
}

std::shared_ptr<LineAimSpr> AimsView::makeBand(const platform::TexturePtr& tex, double addLen,
                                               const char* name) {
    // Both end slices are one radius long and keep their shape while the middle stretches with the
    // distance.
    auto img =
        std::make_shared<ThreeSliceImage>(tex, static_cast<float>(_R * _s), static_cast<float>(_R * _s));
    // A band begins one radius behind its start point.
    img->setX(static_cast<float>(-_R * _s));
    img->setY(-img->height() / 2);
    auto piece = std::make_shared<LineAimSpr>(img, _bandSkip, _s, addLen, _R);
    piece->setName(name);
    piece->setVisible(false);
    return piece;
}

std::shared_ptr<Sprite> AimsView::makeRing(const platform::TexturePtr& tex, const char* name) {
    auto img = std::make_shared<platform::Image>(tex);
    // The picture is centred on the sprite's origin, so placeRing can set the ball's centre
    // directly.
    img->setPosition(-img->width() / 2, -img->height() / 2);
    auto ring = std::make_shared<Sprite>();
    ring->setName(name);
    ring->addChild(img);
    ring->setVisible(false);
    return ring;
}

void AimsView::logError(const std::string& line) const {
    if (_env.logError)
        _env.logError(line);
    else
        ModelLog::error(line);
}

platform::DisplayObject* AimsView::stickObject() const {
    // Gives null when no cue is set or when the cue is not a display object, so each caller tests
    // the result.
    return dynamic_cast<platform::DisplayObject*>(_currCue);
}

void AimsView::use(LineAimSpr& piece, const Vector2D& from, const Vector2D& to, int cap) {
    piece.setVisible(true);
    piece.updateLine(from, to, cap);
}

void AimsView::placeRing(Sprite& ring, const Vector2D& p) const {
    // A point that is not finite leaves the ring as it was, which is hidden, since the drawing
    // method switches all rings off first.
    if (!finite(p)) return;
    ring.setPosition(static_cast<float>(p.x * _s), static_cast<float>(p.y * _s));
    ring.setVisible(true);
}

// Redraws the whole guide. The aim point tp just turns the stick, while every drawn stretch comes
// from the prediction. A pow above zero selects the wide bands and any other value the thin lines.
// A length of zero or less leaves out that ball's stretch after contact.
void AimsView::rotationCueSpAndDrawAim(const Vector2D& tp, int pow, int gbAngleLength, int targetLength,
                                       bool gbStartToTarget, bool targetWithAngle, bool isClose, int ballType,
                                       int inPocketCount, bool isShowDisable, bool trickShotGame) {
    const AimPrediction& E = gameTable().aim;
    // The stick follows the aim; an aim point on the cue ball's centre has no direction and
    // keeps the last one.
    if (const auto& cue = gameTable().guideBall) {
        const double dx = tp.x - cue->positionX(), dy = tp.y - cue->positionY();
        if ((dx != 0 || dy != 0) && std::isfinite(dx) && std::isfinite(dy)) {
            _cueRotation = Collision::getAngle(dx, dy);
            if (auto* stick = stickObject()) stick->setRotation(static_cast<float>(_cueRotation));
        }
    }

    // Whether the ball the cue ball meets first may not be hit.
    bool disable = false;
    if (E.hitBallNumber > 0 && isShowDisable) {
        // In a trick shot game any numbered ball the guide meets is marked as disabled while
        // isShowDisable is set.
        if (trickShotGame) {
            disable = true;
        } else {
            disable = isClose && uitls::BallUtils::get8BallTypeByNumber(E.hitBallNumber) != ballType;
            // The 8 replaces the result of the type test: with 5 balls pocketed it is disabled
            // even on an open table, with 7 it is allowed whatever ballType says.
            if (E.hitBallNumber == 8) disable = inPocketCount < 7;
        }
    }

    // Rings off; one mode's sublayers on, its pieces off until used.
    for (Sprite* ring : {_gCircle0.get(), _gDisableCircle0.get(), _gCircle1.get(), _tCircle.get()})
        ring->setVisible(false);
    const bool band = pow > 0;
    _layers[0]->setVisible(!band);
    _layers[1]->setVisible(!band);
    _layers[2]->setVisible(band);
    _layers[3]->setVisible(band);
    // Just the pieces of the mode being shown are reset. Those of the other mode keep old flags
    // under their hidden layer until a call in that mode resets them.
    if (band) {
        for (auto& p : _gBand) p->setVisible(false);
        for (auto& p : _gBandAlpha) p->setVisible(false);
        _tBand0->setVisible(false);
        for (auto& p : _tBandAlpha) p->setVisible(false);
    } else {
        for (auto& p : _gLine) p->setVisible(false);
        for (auto& p : _tLine) p->setVisible(false);
        _gLine[0]->setVisible(true);
    }

    // The cue ball to its first contact, or to where it stops.
    LineAimSpr& first = band ? (E.isHitting ? *_gBand[0] : *_gBandAlpha[0]) : *_gLine[0];
    // In band mode the solid piece is used when a ball is hit and the fading one when the cue ball
    // meets none.
    use(first, E.startP, E.endP, FULL_LENGTH);

    // The cue ball after its first contact.
    if (E.gbAngle && gbAngleLength > 0) {
        // Full needs both the uncapped length and a known second velocity. Just then is the end of
        // this stretch marked with a ring, and in band mode drawn solid.
        const bool full = gbAngleLength == FULL_LENGTH && E.hasGuideBallSecondVelo;
        LineAimSpr& next = band ? (full ? *_gBand[1] : *_gBandAlpha[1]) : *_gLine[3];
        use(next, E.endP, E.guideBallVeloPos, gbAngleLength);
        if (full) placeRing(*_gCircle1, E.guideBallVeloPos);
        // The third stretch has its own fixed length and is drawn even if the one before it was
        // shortened.
        if (gbStartToTarget && E.hasGuideBallSecondVelo) {
            LineAimSpr& third = band ? *_gBandAlpha[2] : *_gLine[2];
            use(third, E.guideBallVeloPos, E.guideBallSecendVeloPos, _USE_AIM_TOOLS_SECEND_LENGTH);
        }
    }

    // The struck ball.
    if (E.aimBall && targetLength > 0) {
        LineAimSpr& target = band ? (targetWithAngle ? *_tBand0 : *_tBandAlpha[0]) : *_tLine[0];
        use(target, E.targetBallPos, E.targetBallVeloPos, targetLength);
        // The ring and the way after the struck ball's own hit need both flags, so a caller
        // passing targetWithAngle as false gets the first stretch alone.
        if (targetWithAngle && E.targetBallWithStar) {
            placeRing(*_tCircle, E.targetBallVeloPos);
            if (E.hasTargetHitVelo) {
                LineAimSpr& after = band ? *_tBandAlpha[3] : *_tLine[1];
                use(after, E.targetHitPos, E.targetHitVeloPos, FULL_LENGTH);
            }
        }
    }

    // A second ball, struck by the cue ball after its first contact.
    if (E.hasSecondBall) {
        // This stretch and the third ball's depend on the prediction's flags alone; the length
        // arguments do not switch them off.
        LineAimSpr& second = band ? *_tBandAlpha[1] : *_tLine[2];
        use(second, E.secendTargetBallPos, E.secendTargetBallVeloPos, _USE_AIM_TOOLS_SECEND_LENGTH);
    }

    // A third ball, struck by the struck ball.
    if (E.hasThirdBall) {
        LineAimSpr& third = band ? *_tBandAlpha[2] : *_tLine[3];
        use(third, E.thirdTargetBallPos, E.thirdTargetBallVeloPos, _USE_AIM_TOOLS_SECEND_LENGTH);
    }

    // The ghost ball.
    if (E.isHitting) placeRing(disable ? *_gDisableCircle0 : *_gCircle0, E.endP);
}

void AimsView::clearMarkers() {
    for (auto& m : _markers) {
        // The tween goes first, since a running flash would set the alpha again on its next step.
        _juggler.removeTweens(m.get());
        m->setVisible(false);
        m->setAlpha(0);
    }
}

void AimsView::showHitTipsByBallNumbers(const std::vector<int>& numbers) {
    clearMarkers();
    size_t next = 0;
    int ignored = 0;
    // Walks the table's balls and not the given numbers, so a number listed twice adds no second
    // marker for the same ball, and one without a ball in play is ignored.
    for (const auto& ball : gameTable().balls) {
        if (!ball || ball->state() != BallData::nSTATE_IN_PLAY) continue;
        if (std::find(numbers.begin(), numbers.end(), ball->number()) == numbers.end()) continue;
        if (!std::isfinite(ball->positionX()) || !std::isfinite(ball->positionY())) continue;
        // Balls beyond the pool are counted and not marked, so the log gets one line per call and
        // not one per ball.
        if (next == _markers.size()) {
            ++ignored;
            continue;
        }
        Sprite& m = *_markers[next++];
        m.setPosition(static_cast<float>(ball->positionX() * _s), static_cast<float>(ball->positionY() * _s));
        // Set before startFlash, which takes the current alpha as its starting level; from 1 the
        // opening rise is simply a steady second.
        m.setAlpha(1);
        m.setVisible(true);
        // Takes 1 + 2 * 5 + 1 = 12 seconds: a steady second, five falls and rises, then a last
        // fall.
        startFlash(_juggler, &m, 1, 1, 5);
    }
    if (ignored > 0)
        logError("AimsView: " + std::to_string(ignored) + " more balls to mark than the " +
                 std::to_string(MARKER_COUNT) + " markers; left unmarked");
}

void AimsView::setAimLayerVisible(bool val) {
    setVisible(val);
    // Markers are dropped on hiding and do not return when the layer is shown again.
    if (!val) clearMarkers();
}

void AimsView::updateCuePosition() {
    const auto& cue = gameTable().guideBall;
    if (!cue) return;
    // Stored even when there is no stick to move; without a cue ball the last position stays.
    _cuePosX = cue->positionX() * _s;
    _cuePosY = cue->positionY() * _s;
    if (auto* stick = stickObject())
        stick->setPosition(static_cast<float>(_cuePosX), static_cast<float>(_cuePosY));
}

void AimsView::setCueAlpha(double alpha) {
    _cueAlpha = alpha;
    if (auto* stick = stickObject()) stick->setAlpha(static_cast<float>(alpha));
}

// A times value of zero or less flashes without end. The tweens keep raw pointers to the target,
// and the endless form also to the juggler, so both must live until the tweens are removed.
void AimsView::startFlash(platform::Juggler& juggler, platform::DisplayObject* target, double inDura,
                          double outDura, int times) {
    if (!target) return;
    // Two flashes on one target would both write its alpha, so the earlier one is dropped.
    juggler.removeTweens(target);
    // Negative or non-finite durations become 0, which makes that part an instant switch.
    const double in = std::isfinite(inDura) ? std::max(0.0, inDura) : 0;
    const double out = std::isfinite(outDura) ? std::max(0.0, outDura) : 0;
    const float a0 = target->alpha();
    // The target's alpha t seconds into the flashing: first up to 1 over `out`, then down over
    // `in` and up over `out`, round after round. One tween runs the whole flashing, so its end
    // does not drift by a frame at every turn.
    const auto alphaAt = [a0, in, out](double t) -> float {
        // Reached just with out above zero, so the division holds. From alpha 0.2 with out = 2,
        // one second in gives 0.2 + 0.8 * 1 / 2 = 0.6.
        if (t < out) return static_cast<float>(a0 + (1 - a0) * t / out);
        const double period = in + out;
        if (!(period > 0)) return 1;
        // With in = out = 1, t = 1.25 leaves r = 0.25 and alpha 0.75 on the way down; t = 2.5
        // leaves r = 1.5 and alpha 0.5 on the way up.
        const double r = std::fmod(t - out, period);
        if (r < in) return static_cast<float>(1 - r / in);
        return static_cast<float>(out > 0 ? (r - in) / out : 1);
    };
    // Uses the tweened property as a clock: the setter receives elapsed seconds and turns them
    // into alpha. This needs linear easing. The offset lets a new tween, whose time starts at 0,
    // enter the curve at a later point.
    auto timeProp = [target, alphaAt](double offset) {
        return platform::TweenProperty::accessor(
            [] { return 0.f; },
            [target, alphaAt, offset](float t) { target->setAlpha(alphaAt(offset + t)); });
    };
    if (times > 0) {
        // First rise, the full rounds, then one extra fall, so the flashing ends dark.
        const double total = out + (in + out) * times + in;
        // A microsecond short, so frame times that sum to the end but a rounding below it still
        // end the flashing on that frame.
        auto tween =
            std::make_shared<platform::Tween>(target, std::max(0.0, total - 1e-6), platform::Ease::Linear);
        tween->fromTo(timeProp(0), 0, static_cast<float>(total));
        // Sets the end state outright, because the last computed alpha can be a rounding away from
        // 0.
        tween->onComplete([target] {
            target->setAlpha(0);
            target->setVisible(false);
        });
        juggler.add(tween);
        return;
    }
    // Endless: the first rise, then the round of a fall and a rise repeated.
    auto rise = std::make_shared<platform::Tween>(target, out, platform::Ease::Linear);
    rise->fromTo(timeProp(0), 0, static_cast<float>(out));
    platform::Juggler* j = &juggler;
    rise->onComplete([j, target, timeProp, in, out] {
        auto rounds = std::make_shared<platform::Tween>(target, in + out, platform::Ease::Linear);
        // Starting at offset out skips the first rise. A round begins and ends at alpha 1, so
        // repeating it shows no jump.
        rounds->fromTo(timeProp(out), 0, static_cast<float>(in + out));
        rounds->setRepeat(0);
        j->add(rounds);
    });
    juggler.add(rise);
}

}  // namespace billiard
