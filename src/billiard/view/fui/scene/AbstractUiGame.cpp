/*
 * Builds the frame that the game scenes fill: the game container below, the UI layer above it and
 * an initially empty holder for the game-over overlay on top. The constructor completes the
 * environment, then creates the containers, the cue bars and the overlay in that order, since the
 * bars are added to groups the containers step makes. Scenes then call the protected helpers to
 * create and place their widgets. These helpers take design units, multiply by
 * scenelayout::scale() for the screen, and divide by it when they measure something already
 * placed. Table-relative placement rests on setGameCont, which also gives tablePictureBounds its
 * numbers.
 */
#include "billiard/view/fui/scene/AbstractUiGame.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/view/fui/AbstractOptionsButton.h"
#include "billiard/view/fui/GameBgMetrics.h"
#include "billiard/view/fui/comp/game/CueCtrBarMobile.h"
#include "billiard/view/fui/comp/game/CueCtrBarPc.h"
#include "billiard/view/fui/comp/game/CuesView.h"
#include "billiard/view/fui/scene/SceneLayout.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Matrix2D.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;
using common::ScreenUtils;

namespace {

std::shared_ptr<platform::LayoutGroup> anchorGroup(float w, float h) {
    auto g = std::make_shared<platform::LayoutGroup>();
    g->setLayout(std::make_shared<platform::AnchorLayout>());
    g->setSize(w, h);
    return g;
}

// Falls back to the real screen height while the shown height is zero or negative.
float shownHeight() {
    const double h = ScreenUtils::showScreenHeight();
    return static_cast<float>(h > 0 ? h : ScreenUtils::realScreenHeight());
}

}  // namespace

// The negative y scale turns the y axis over, so table y grows up the screen. In the turned case
// the two skips change places: skipY now shifts the container along the screen's x and skipX along
// its y. Any change here moves everything that is placed through this method.
void AbstractUiGame::setGameCont(platform::DisplayObject& cont) {
    const double F = ScreenUtils::scene3DFullScale(), T = ScreenUtils::scene3DTargetHeight();
    cont.setScaleY(-1);
    if (ScreenUtils::isPad()) {
        cont.setPosition(static_cast<float>(ScreenUtils::scene3DSkipX() / F),
                         static_cast<float>(T - ScreenUtils::scene3DSkipY() / F));
    } else {
        cont.setRotation(static_cast<float>(-std::numbers::pi / 2));
        cont.setPosition(static_cast<float>(ScreenUtils::realScreenWidth() - ScreenUtils::scene3DSkipY() / F),
                         static_cast<float>(T - ScreenUtils::scene3DSkipX() / F));
    }
}

// Sends a throwaway sprite through setGameCont and uses its matrix, so the rectangle always
// follows the real placement. The transform only flips, makes quarter turns and shifts, so two
// opposite corners are enough. They may come out swapped, hence min and abs: (300, 500) and (100,
// 50) give x 100, y 50, width 200, height 450.
platform::Rect2D AbstractUiGame::tablePictureBounds() {
    platform::Sprite probe;
    setGameCont(probe);
    const platform::Matrix2D m = probe.transformationMatrix();
    const double ts = ScreenUtils::tableScale();
    const float x0 = static_cast<float>(-GameBgMetrics::TABLE_SKIP_X * ts),
                y0 = static_cast<float>(-GameBgMetrics::TABLE_SKIP_Y * ts),
                x1 = static_cast<float>((GameBgMetrics::TABLE_PICTURE_W - GameBgMetrics::TABLE_SKIP_X) * ts),
                y1 = static_cast<float>((GameBgMetrics::TABLE_PICTURE_H - GameBgMetrics::TABLE_SKIP_Y) * ts);
    const platform::Point2D a = m.apply(x0, y0), b = m.apply(x1, y1);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// On the 16:10 pad, W * 10 / 16 is the screen's height by its ratio, and 4 / 3 of that is the
// column's width. For W = 1200 that is 750, then 1000, with the column starting at x = 100.
AbstractUiGame::Column AbstractUiGame::centerColumn() {
    const double W = ScreenUtils::realScreenWidth();
    if (ScreenUtils::screenType() != SCREEN_PAD_16_10) return {0, static_cast<float>(W)};
    const double w = W * 10 / 16 * 4 / 3;
    return {static_cast<float>((W - w) / 2), static_cast<float>(w)};
}

bool AbstractUiGame::storedRingChoice() {
    auto* player = PlayerProxy::proxy();
    return player && player->self() && !player->self()->userId.empty() && player->ctrUserRing();
}

AbstractUiGame::AbstractUiGame() : AbstractUiGame(Env{}) {}

// Callbacks passed in by the caller are kept and only empty ones get the stored choice. This and
// _mobile must be settled before the build steps, which hand the environment on to the new widgets
// and branch on the edition.
AbstractUiGame::AbstractUiGame(Env env) : _env(std::move(env)) {
    if (!_env.bars.ctrUserRing) _env.bars.ctrUserRing = &storedRingChoice;
    if (!_env.gameTop.ctrUserRing) _env.gameTop.ctrUserRing = &storedRingChoice;
    _mobile = _env.mobile.value_or(CC::IS_MOBILE_VER());
    buildContainers();
    buildCueCtrBars();
    buildGameOverOverlay();
}

AbstractUiGame::~AbstractUiGame() = default;

void AbstractUiGame::buildContainers() {
    _gameCont = std::make_shared<platform::Sprite>();
    _gameCont->setName("gameCont");
    setGameCont(*_gameCont);
    // Works on a copy, so the sticks made here do not end up in _env.
    GameTopContanter::Env top = _env.gameTop;
    if (!top.cues) top.cues = std::make_shared<CuesView>(_env.cues);
    _gameTop = std::make_shared<GameTopContanter>(std::move(top));
    _gameCont->addChild(_gameTop);
    _uiCont = std::make_shared<platform::Sprite>();
    _uiCont->setName("uiCont");
    _ctrGameOverFullSpr = std::make_shared<platform::Sprite>();
    _ctrGameOverFullSpr->setName("ctrGameOverFullSpr");
    _rootCont = std::make_shared<platform::Sprite>();
    // Later children are drawn above earlier ones, so this order keeps the overlay holder over the
    // UI and the UI over the table.
    _rootCont->addChild(_gameCont);
    _rootCont->addChild(_uiCont);
    _rootCont->addChild(_ctrGameOverFullSpr);
    addChild(_rootCont);

    const float W = static_cast<float>(ScreenUtils::realScreenWidth());
    _rootLg = anchorGroup(W, static_cast<float>(ScreenUtils::realScreenHeight()));
    _rootLg->setName("rootLg");
    _uiCont->addChild(_rootLg);
    const Column col = centerColumn();
    _centerLg = anchorGroup(col.width, static_cast<float>(ScreenUtils::realScreenHeight()));
    _centerLg->setName("centerLg");
    _centerLg->setLayoutData(FUIUtils::genAnchorLayoutOtherData(col.x, 0));
    _rootLg->addChild(_centerLg);
}

void AbstractUiGame::buildCueCtrBars() {
    if (_mobile) {
        // Two bars sharing their drag flags; switching the control mode on either switches both.
        auto flags = std::make_shared<CueCtrBarMobile::SharedFlags>();
        auto left = std::make_shared<CueCtrBarMobile>(flags, _env.bars);
        auto right = std::make_shared<CueCtrBarMobile>(flags, _env.bars);
        right->setRight(true);
        left->setOtherChangeCtrModeBt(right->changeCtrModeBt());
        right->setOtherChangeCtrModeBt(left->changeCtrModeBt());
        _cueCtr1 = left;
        _cueCtr2 = right;
    } else {
        // Every call of the scene on both bars reaches the one PC bar twice.
        _cueCtr1 = _cueCtr2 = std::make_shared<CueCtrBarPc>(_env.bars);
    }
    _cuesRootCtr = anchorGroup(static_cast<float>(ScreenUtils::realScreenWidth()), shownHeight());
    _cuesRootCtr->setName("cuesRootCtr");
    if (_mobile) {
        _cueCtr1->barView().setLayoutData(FUIUtils::genAnchorLayoutOtherData(0, 0));
        // The left side stays unset, so the bar hangs from the top right corner instead of being
        // stretched between both edges.
        _cueCtr2->barView().setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, 0, 0));
        _cuesRootCtr->addChild(_cueCtr1->barView().shared_from_this());
        _cuesRootCtr->addChild(_cueCtr2->barView().shared_from_this());
        // At the real screen edges and above every scene widget, also where the column is narrower.
        _rootLg->addChild(_cuesRootCtr);
    } else {
        _cuesRootCtr->addChild(_cueCtr1->barView().shared_from_this());
        // Beneath the scene's widgets, which the scene adds after it.
        _centerLg->addChild(_cuesRootCtr);
    }
}

// The overlay is built complete but stays without a parent, which is what gameOverFullSprShown
// tests; setGameOverFullSprVisible attaches it later.
void AbstractUiGame::buildGameOverOverlay() {
    const double s = ScreenUtils::gpu2dScaleFactor();
    const float W = static_cast<float>(ScreenUtils::realScreenWidth());
    _gameOverFullSpr = std::make_shared<platform::Sprite>();
    _gameOverFullSpr->setName("gameOverFullSpr");
    // Invisible, but it takes every touch: neither the table nor the controls answer meanwhile.
    _gameOverFullQuad = std::make_shared<platform::Quad>(W, shownHeight(), 0x000000);
    _gameOverFullQuad->setAlpha(0);
    _gameOverFullSpr->addChild(_gameOverFullQuad);
    _gameOverReturnBt = std::make_shared<platform::Button>();
    _gameOverReturnBt->setName("gameOverReturnBt");
    _gameOverReturnBt->setSize(static_cast<float>(RETURN_BT_WIDTH * s),
                               static_cast<float>(RETURN_BT_HEIGHT * s));
    _gameOverReturnBt->setLabel(S::btReturn());
    // Centres the scaled button: with W = 1000 and s = 2 it is 232 wide and starts at 384.
    _gameOverReturnBt->setPosition(static_cast<float>((W - RETURN_BT_WIDTH * s) / 2),
                                   static_cast<float>(RETURN_BT_TOP * s));
    _gameOverFullSpr->addChild(_gameOverReturnBt);
}

std::shared_ptr<AngleView> AbstractUiGame::makeAngleView() const {
    return std::make_shared<AngleView>(true, false, _env.angle);
}

std::shared_ptr<PowView> AbstractUiGame::makePowView() const {
    return std::make_shared<PowView>();
}

// Creates new widgets on each call and replaces the stored pointers without removing an earlier
// group from the column, so a scene calls it once.
void AbstractUiGame::placePowAndAngle(double groupScale, platform::AnchorLayoutDataPtr place) {
    _angleView = makeAngleView();
    _powView = makePowView();
    _cuePowAndAngleCtr = scenelayout::row(2);
    _cuePowAndAngleCtr->setName("cuePowAndAngleCtr");
    // This multiplies with the group's scale: a group at 1.8 shows the spin selector at 1.89 and
    // the power gauge at 1.8.
    _angleView->setScale(1.05f);
    _cuePowAndAngleCtr->addChild(_angleView);
    _cuePowAndAngleCtr->addChild(_powView);
    _cuePowAndAngleCtr->setScale(static_cast<float>(groupScale * scenelayout::scale()));
    _cuePowAndAngleCtr->setLayoutData(std::move(place));
    _centerLg->addChild(_cuePowAndAngleCtr);
}

// Only creates and scales the buttons; the scene must still add those it wants to a group. Outside
// pads they are a tenth larger. The returned scale lets the scene size what stands beside them.
float AbstractUiGame::makeOptionButtons() {
    const double s = scenelayout::scale();
    const float k = static_cast<float>(ScreenUtils::isPad() ? s : 1.1 * s);
    _muteBt = std::make_shared<MuteButton>();
    _feedbackBt = std::make_shared<FeedbackButton>();
    _closeBt = std::make_shared<ExitButton>();
    _helpBt = std::make_shared<HelpButton>();  // built like the others; no play scene places it
    for (platform::DisplayObject* bt : {static_cast<platform::DisplayObject*>(_muteBt.get()),
                                        static_cast<platform::DisplayObject*>(_feedbackBt.get()),
                                        static_cast<platform::DisplayObject*>(_closeBt.get()),
                                        static_cast<platform::DisplayObject*>(_helpBt.get())})
        bt->setScale(k);
    return k;
}

void AbstractUiGame::makeChoiceCueBt() {
    // Skins "btChangeCueNormal0000" and "btChangeCueDown0000", no theme style.
    _choiceCueBt = std::make_shared<AbstractOptionsButton>("ChangeCue");
    _choiceCueBt->setName("choiceCueBt");
}

// The bar starts at the screen's left edge, so the part inside the column is its width less the
// column's x. A bar 150 wide, a column at 100 and scale 2 give 25; a bar that ends before the
// column gives 0.
double AbstractUiGame::leftBarEnd() const {
    if (!_mobile || !_cueCtr1) return 0;
    const double s = scenelayout::scale();
    const double end = (_cueCtr1->barView().width() - centerColumn().x) / (s > 0 ? s : 1);
    return std::max(0.0, end);
}

// Takes the column's right edge less the bar's left edge. On a screen 1200 wide with the column
// from 100 to 1100, a bar 150 wide starts at 1050 and reaches 50 pixels in, or 25 units at scale
// 2.
double AbstractUiGame::rightBarEnd() const {
    if (!_mobile || !_cueCtr2) return 0;
    const double s = scenelayout::scale();
    const Column col = centerColumn();
    const double end = (col.x + col.width - (ScreenUtils::realScreenWidth() - _cueCtr2->barView().width())) /
                       (s > 0 ? s : 1);
    return std::max(0.0, end);
}

// With a bar ending at 25, an x of 10 becomes 25 + 8 = 33, while 40 stays. An x of 0 skips this
// shift on purpose and stays at the column's edge. Without services passed in, the tools use
// Aims::Services::game().
void AbstractUiGame::placeAimTools(const std::optional<Aims::Services>& services, double x, double y) {
    const double s = scenelayout::scale();
    // On the mobile editions the side bars run down the screen's edges: the tools keep clear.
    if (x > 0) x = std::max(x, leftBarEnd() + BAR_GAP);
    _aimTools = std::make_shared<Aims>((ScreenUtils::isPad() ? 0.85 : 0.78) * s,
                                       services ? *services : Aims::Services::game());
    _aimTools->setName("aimTools");
    _aimTools->setPosition(static_cast<float>(x * s), static_cast<float>(y * s));
    _centerLg->addChild(_aimTools);
}

// Measures the object in its own coordinates and applies its y scale afterwards. With the table's
// top at 300, an object 80 pixels high and scale 2, the limit is 220 / 2 - 4 = 106: a y of 120
// becomes 106, and 90 stays.
double AbstractUiGame::aboveTable(const platform::DisplayObject& o, double y) const {
    const double s = scenelayout::scale() > 0 ? scenelayout::scale() : 1;
    const double h = o.getBounds(&o).height * o.scaleY();
    return std::min(y, (tablePictureBounds().y - h) / s - BAR_GAP / 2);
}

void AbstractUiGame::shrinkAboveTable(platform::DisplayObject& group, double top) {
    const double s = scenelayout::scale() > 0 ? scenelayout::scale() : 1;
    // The group has to be laid out before its bounds are read, or the height could be that of an
    // earlier state.
    platform::UIControl::validateTree(group);
    const double room = tablePictureBounds().y - (top + BAR_GAP / 2) * s;
    const double h = group.getBounds(&group).height * group.scaleY();
    // Only ever shrinks, and leaves the group alone when there is no room at all. With 252 pixels
    // of room and a height of 315 the scale is multiplied by 0.8. One factor from scaleX is set
    // for both axes, so the group should be scaled evenly.
    if (room > 0 && h > room) group.setScale(static_cast<float>(group.scaleX() * room / h));
}

// On PC both pointers name the same bar, which is then handled twice. That does no harm, as y is
// worked out from `top` each time and not added to the old value.
void AbstractUiGame::setCueBarsTop(double top) {
    for (auto* bar : {_cueCtr1.get(), _cueCtr2.get()}) {
        if (!bar) continue;
        // Starts from a copy of the bar's present layout data, so its left or right anchor
        // survives and only the top changes.
        auto data = bar->barView().layoutData() ? *bar->barView().layoutData() : platform::AnchorLayoutData{};
        double y = top * scenelayout::scale();
        if (auto* mobile = dynamic_cast<CueCtrBarMobile*>(bar)) {
            // A mobile bar keeps its lowest control, the spin button, above the banner; its
            // background runs on down the screen.
            platform::UIControl::validateTree(*mobile);
            // The spin button's lower edge, measured from the bar's own top. On a screen 1600 high
            // with a banner of 100, a reach of 1000 and scale 2, the bar may start at 496 at most:
            // a wanted 600 becomes 496, and 400 stays.
            const double reach = mobile->spinBt().getBounds(mobile).bottom();
            const double lowest = ScreenUtils::realScreenHeight() - scenelayout::bannerHeight() - reach -
                                  2 * scenelayout::scale();
            // Without a measured button, or with no space left for one, the wanted top is kept.
            if (reach > 0 && lowest > 0) y = std::min(y, lowest);
        }
        data.top = static_cast<float>(y);
        bar->barView().setLayoutData(std::make_shared<platform::AnchorLayoutData>(data));
    }
}

void AbstractUiGame::setMulitSprVisible(bool visible) {
    if (_mulitSpr) _mulitSpr->setVisible(visible);
}

void AbstractUiGame::setMulitLabVal(int value) {
    if (_mulitValLab) _mulitValLab->setText(std::to_string(value));
}

// Repeated calls with the same value change nothing. Taking the overlay away only detaches it; the
// member keeps it alive with its button for the next time.
void AbstractUiGame::setGameOverFullSprVisible(bool visible) {
    if (visible) {
        if (!gameOverFullSprShown()) _ctrGameOverFullSpr->addChild(_gameOverFullSpr);
    } else if (gameOverFullSprShown()) {
        _gameOverFullSpr->removeFromParent();
    }
}

}  // namespace billiard
