/*
 * Draws one ball as three holders, for shadow, sphere and highlight, that share a position and
 * scale while only the sphere mesh turns. Setters change the fields and sync copies them to the
 * holders, so the fields are the truth and the nodes follow. A drop is a chain of two tweens on
 * the kit's shared juggler: dropInPocket picks the targets and starts leg 1, its completion calls
 * startLeg2, and that leg's completion calls endDrop. leg_ is set exactly while a drop is running.
 */
#include "billiard/view/scene3d/comps/BallView3D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>

#include "billiard/GameTable.h"
#include "billiard/ball/BallData.h"
#include "billiard/view/scene3d/comps/BallLayer3D.h"
#include "billiard/view/scene3d/comps/BallViewKit.h"
#include "billiard/view/scene3d/comps/View3DUtils.h"
#include "platform/tween/Juggler.h"

namespace billiard {

using platform::Matrix3x3;
using platform::Vector3D;

// About 9.45 degrees for leg 1 and 7.56 for leg 2, applied once per tween update.
const double BallView3D::DROP_LEG1_DEG = 0.033 * 180 / std::numbers::pi * 5;
const double BallView3D::DROP_LEG2_DEG = 0.033 * 180 / std::numbers::pi * 4;

namespace {

// Many small turns pile up rounding; keep the orientation a rotation.
void orthonormalise(Matrix3x3& m) {
    Vector3D r0{m.at(0, 0), m.at(0, 1), m.at(0, 2)};
    Vector3D r1{m.at(1, 0), m.at(1, 1), m.at(1, 2)};
    r0 = r0.normalized();
    const double d = r0.x * r1.x + r0.y * r1.y + r0.z * r1.z;
    r1 = Vector3D{r1.x - d * r0.x, r1.y - d * r0.y, r1.z - d * r0.z}.normalized();
    const Vector3D r2{r0.y * r1.z - r0.z * r1.y, r0.z * r1.x - r0.x * r1.z, r0.x * r1.y - r0.y * r1.x};
    // A row that has collapsed to nothing leaves no direction to rebuild from, so the ball starts
    // again from identity.
    if (r0.length() == 0 || r1.length() == 0) {
        m = Matrix3x3::identity();
        return;
    }
    m.m = {r0.x, r0.y, r0.z, r1.x, r1.y, r1.z, r2.x, r2.y, r2.z};
}

bool finite(double v) {
    return std::isfinite(v);
}

// A plane turned -90 degrees about x faces the camera upright.
std::shared_ptr<platform::Mesh3D> facingPlane(std::shared_ptr<platform::Geometry3D> g,
                                              platform::TexturePtr tex) {
    platform::Material3D m;
    m.texture = std::move(tex);
    m.lit = false;
    m.alphaBlending = true;
    m.blendMode = platform::BlendMode::Layer;
    auto mesh = std::make_shared<platform::Mesh3D>(std::move(g), m);
    mesh->orientation = Matrix3x3::axisAngle({1, 0, 0}, -90);
    return mesh;
}

std::string pointText(const common::Vector2D& p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ")";
    return s.str();
}

}  // namespace

BallView3D::BallView3D(int ballNumber, unsigned ballRadius, int renderType, BallViewKit& kit)
    : ballNumber_(ballNumber),
      radius_(ballRadius),
      renderType_(renderType == BallData::RENDER_TYPE_RED || renderType == BallData::RENDER_TYPE_YELLOW
                      ? renderType
                      : BallData::RENDER_TYPE_NORMAL),
      kit_(kit),
      shadowHolder_(std::make_shared<platform::Object3D>()),
      sphereHolder_(std::make_shared<platform::Object3D>()),
      highlightHolder_(std::make_shared<platform::Object3D>()) {
    View3DUtils& tex = kit.textures();
    // Without its picture the shadow mesh stays null and its holder stays empty, so later uses
    // test the pointer. The highlight works the same way.
    if (auto t = tex.shadowTexture()) {
        shadow_ = facingPlane(kit.shadowPlane(), t);
        shadowHolder_->addChild(shadow_);
    }
    platform::Material3D ball;
    ball.texture = tex.ballTexture(ballNumber_, renderType_);
    ball.lit = true;
    ball.specular = 0;
    ball.alphaBlending = false;
    ball.blendMode = platform::BlendMode::Normal;
    ball.alpha = 1;
    sphere_ = std::make_shared<platform::Mesh3D>(kit.sphere(radius_), ball);
    sphereHolder_->addChild(sphere_);
    if (auto t = tex.highlightTexture()) {
        highlight_ = facingPlane(kit.highlightPlane(), t);
        // Nearer the camera than the top of the sphere.
        highlight_->position = {0, 0, -(2.0 * radius_ + 0.1)};
        highlightHolder_->addChild(highlight_);
    }
    // Needs sphere_ to exist, since it writes the mesh's orientation.
    resetRotate();
    sync();
}

BallView3D::~BallView3D() {
    // The tweens capture this view by raw pointer and the layer lists it by address, so both must
    // let go before the memory does.
    stopDrop();
    if (layer_) layer_->remove(*this);
}

void BallView3D::sync() {
    for (auto* h : {shadowHolder_.get(), sphereHolder_.get(), highlightHolder_.get()}) {
        h->position = {x_, y_, 0};
        h->scale = {scaleX_, scaleY_, 1};
        h->visible = visible_;
    }
    // The shadow mesh has its own switch below the holder's, so a dropping ball can lose its
    // shadow while the sphere stays visible.
    if (shadow_) shadow_->visible = shadowVisible_;
}

void BallView3D::setX(double v) {
    if (!finite(v)) return;
    x_ = v;
    sync();
}

void BallView3D::setY(double v) {
    if (!finite(v)) return;
    y_ = v;
    sync();
}

void BallView3D::setScaleX(double v) {
    if (!finite(v)) return;
    scaleX_ = v;
    sync();
}

void BallView3D::setScaleY(double v) {
    if (!finite(v)) return;
    scaleY_ = v;
    sync();
}

void BallView3D::moveTo(double x, double y) {
    // One bad coordinate refuses the whole move, so x and y never come from different calls. The
    // flag is not cleared again, which limits the report to one per view even if bad input arrives
    // every frame.
    if (!finite(x) || !finite(y)) {
        if (!refusedInput_)
            kit_.error("BallView3D: ball " + std::to_string(ballNumber_) +
                       " given a position that is not finite; it stays where it is");
        refusedInput_ = true;
        return;
    }
    x_ = x;
    y_ = y;
    sync();
}

void BallView3D::updateBallView(double x, double y, const common::Vector3D& axis, double angle) {
    moveTo(x, y);
    rotate(axis, angle);
}

void BallView3D::rotate(const common::Vector3D& axis, double angleDeg) {
    const Vector3D a{axis.x, axis.y, axis.z};
    const double len = a.length();
    // An axis of no length has no direction to turn about; rollAxisTowards returns one on purpose
    // to mean no turn.
    if (!finite(angleDeg) || !finite(len) || !(len > 0) || angleDeg == 0) return;
    orientation_.appendRotation(a, angleDeg);
    orthonormalise(orientation_);
    sphere_->orientation = orientation_;
}

void BallView3D::resetRotate() {
    orientation_ = Matrix3x3::identity();
    sphere_->orientation = orientation_;
    rotate({0, 1, 0}, _INIT_ROTA_DEG);
}

// Leaves position, visibility and any running drop as they are; the caller sets the first two.
void BallView3D::resetBall() {
    scaleX_ = scaleY_ = 1;
    sync();
    resetRotate();
    setBallAlpha(1);
}

void BallView3D::setBallAlpha(double val) {
    // Only exactly 1 counts as opaque, and a value that is not finite is treated as 1.
    if (!finite(val)) val = 1;
    // Screen blending lets the ball under a dragged cue ball show through it.
    sphere_->material.blendMode = val == 1 ? platform::BlendMode::Normal : platform::BlendMode::Screen;
    sphere_->material.alpha = val;
}

void BallView3D::setVisible(bool val) {
    visible_ = val;
    sync();
}

// For a target 3 right and 4 along y the distance is 5 and the axis is (0.8, -0.6, 0), at right
// angles to the path.
common::Vector3D BallView3D::rollAxisTowards(const common::Vector2D& target) const {
    const double dx = target.x - x_, dy = target.y - y_;
    const double len = std::sqrt(dx * dx + dy * dy);
    // A leg of no length turns the ball by nothing.
    if (!(len > 0) || !finite(len)) return {};
    // The spin of a ball rolling that way, normalised: (dir.y, -dir.x, 0).
    return {dy / len, -dx / len, 0};
}

// Builds one leg without starting it. Start values are read through the getters, and writes go
// through the setters so that the holders follow. The axis is fixed for the whole leg because the
// path is straight.
platform::TweenPtr BallView3D::legTween(const common::Vector2D& target, double scale, double seconds,
                                        double delaySec, platform::Ease ease, const common::Vector3D& axis,
                                        double angleDeg) {
    auto t = std::make_shared<platform::Tween>(this, seconds, ease);
    t->animate(platform::TweenProperty::accessor([this] { return static_cast<float>(x_); },
                                                 [this](float v) { setX(v); }),
               static_cast<float>(target.x));
    t->animate(platform::TweenProperty::accessor([this] { return static_cast<float>(y_); },
                                                 [this](float v) { setY(v); }),
               static_cast<float>(target.y));
    t->animate(platform::TweenProperty::accessor([this] { return static_cast<float>(scaleX_); },
                                                 [this](float v) { setScaleX(v); }),
               static_cast<float>(scale));
    t->animate(platform::TweenProperty::accessor([this] { return static_cast<float>(scaleY_); },
                                                 [this](float v) { setScaleY(v); }),
               static_cast<float>(scale));
    t->setDelay(delaySec);
    t->onUpdate([this, axis, angleDeg] { rotate(axis, angleDeg); });
    return t;
}

void BallView3D::dropInPocket(const common::Vector2D& pocketPoint, double velo, DropDone done) {
    // Ending the earlier drop runs its callback before the new one is stored, so no waiting caller
    // is forgotten.
    if (leg_) endDrop();
    const TableConfigBase* table = gameTable().tableConfig.get();
    // Both default to where the view stands, so without usable geometry the ball only shrinks and
    // turns nothing.
    common::Vector2D move{x_, y_}, hide{x_, y_};
    if (table && !table->POCKET_POS.empty()) {
        auto m = table->getPocketMovePosByPocketPos(pocketPoint);
        auto h = table->getPocketHidePosByPocketPos(pocketPoint);
        if (m && h) {
            move = *m;
            hide = *h;
        } else {
            // Not one of the six: the nearest pocket to the point (or to the view) takes the ball.
            const common::Vector2D from =
                finite(pocketPoint.x) && finite(pocketPoint.y) ? pocketPoint : common::Vector2D{x_, y_};
            size_t best = 0;
            double bestD = std::numeric_limits<double>::infinity();
            for (size_t i = 0; i < table->POCKET_POS.size(); ++i) {
                const double dx = table->POCKET_POS[i].x - from.x, dy = table->POCKET_POS[i].y - from.y;
                // The strict comparison keeps the lower index when two pockets are equally near.
                if (dx * dx + dy * dy < bestD) bestD = dx * dx + dy * dy, best = i;
            }
            if (best < table->IN_POCKET_MOVE_POS.size() && best < table->IN_POCKET_HIDE_POS.size()) {
                move = table->IN_POCKET_MOVE_POS[best];
                hide = table->IN_POCKET_HIDE_POS[best];
            }
            kit_.error("BallView3D: pocket point " + pointText(pocketPoint) + " of ball " +
                       std::to_string(ballNumber_) + " is none of the table's; it drops into the pocket at " +
                       pointText(table->POCKET_POS[best]));
        }
    } else {
        kit_.error("BallView3D: no table geometry; ball " + std::to_string(ballNumber_) +
                   " drops where it stands");
    }
    // A slow ball stops short of the move point: 60 % of the way at speed 0, all of it from 1000.
    const double speed = finite(velo) && velo > 0 ? velo : 0;
    const double k = std::min(1.0, 0.6 + speed / 2500);
    // At speed 500 the share is 0.6 + 0.2 = 0.8, so a ball at x 100 with its move point at 110
    // heads for 108. The cap stops faster balls from overshooting.
    const common::Vector2D target{x_ + (move.x - x_) * k, y_ + (move.y - y_) * k};
    hidePoint_ = hide;
    done_ = std::move(done);
    shadowVisible_ = false;
    sync();
    leg_ = legTween(target, 0.96, DROP_LEG1_SEC, 0, platform::Ease::CubicOut, rollAxisTowards(target),
                    DROP_LEG1_DEG);
    platform::Tween* leg1 = leg_.get();
    // The overshoot is worked out and passed by value before startLeg2 replaces leg_.
    leg_->onComplete([this, leg1] { startLeg2(leg1->elapsed() - DROP_LEG1_SEC); });
    kit_.drops().add(leg_);
}

void BallView3D::startLeg2(double carrySec) {
    kit_.drops().remove(leg_);
    leg_ = legTween(hidePoint_, 0.8, DROP_LEG2_SEC, DROP_PAUSE_SEC, platform::Ease::CubicIn,
                    rollAxisTowards(hidePoint_), DROP_LEG2_DEG);
    leg_->onComplete([this] { endDrop(); });
    // The local copy keeps the tween alive through advance below, which may finish the leg and
    // make endDrop clear leg_.
    auto leg = leg_;
    kit_.drops().add(leg);
    // The frame that ended leg 1 went past it: that time belongs to leg 2, so the drop takes
    // 0.5 s of frame time whatever the frame rate.
    if (carrySec > 0) leg->advance(carrySec);
}

void BallView3D::endDrop() {
    if (leg_) kit_.drops().remove(leg_);
    leg_ = nullptr;
    visible_ = false;
    shadowVisible_ = true;  // for the view's next use
    sync();
    // The callback is taken out and all drop state is reset before it runs, so it may start
    // another drop on this view without having its new leg or callback wiped.
    DropDone done = std::move(done_);
    done_ = nullptr;
    if (done) done();
}

// Position, scale and visibility stay as the tween left them; only the shadow is switched back on.
void BallView3D::stopDrop() {
    if (!leg_) return;
    kit_.drops().remove(leg_);
    leg_ = nullptr;
    done_ = nullptr;
    shadowVisible_ = true;
    sync();
}

}  // namespace billiard
