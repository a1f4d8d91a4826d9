/*
 * Lends ball views to the balls of the table and takes them back. The views stay in views_ for the
 * scene's whole life; the free lists, the layer and the balls hold plain pointers into it. Adding
 * a ball takes a view from the free list of its kind or builds one, resets it and puts it on the
 * layer, and removing the ball files the view again. Pocket drops run on one juggler attached to
 * the frame clock, including timed waits for balls that have no view here.
 */
#include "billiard/view/scene3d/GameMainView.h"

#include <algorithm>
#include <iostream>

#include "billiard/GameTable.h"
#include "billiard/ball/BallData.h"
#include "billiard/configs/table/BallConfigBase.h"
#include "billiard/configs/table/Table01Config.h"
#include "platform/display/FrameClock.h"

namespace billiard {

namespace {

GameMainView::Wiring withDefaults(GameMainView::Wiring w) {
    if (!w.logError) w.logError = [](const std::string& line) { std::cerr << "[balls] " << line << "\n"; };
    if (!w.pictures) w.pictures = View3DUtils::libraryFolder(View3DUtils::defaultLibraryDir());
    return w;
}

}  // namespace

// The texture store and the kit copy or use the log sink and the juggler, so wiring_ and drops_
// have to be initialised before them; member order in the class decides that.
GameMainView::GameMainView(platform::Scene3D& scene, platform::FrameClock& frameClock, Wiring wiring)
    : scene_(scene),
      wiring_(withDefaults(std::move(wiring))),
      textures_(wiring_.pictures, wiring_.logError),
      kit_(textures_, drops_, wiring_.logError),
      root_(std::make_shared<platform::Object3D>()) {
    drops_.attach(frameClock);
}

GameMainView::~GameMainView() {
    // Drop callbacks hold pointers to the views and to this scene, so they leave the juggler
    // before anything else is torn down.
    stopAllDrops();
    // Balls outlive their views in the registry: leave none pointing at a view about to go.
    for (const auto& ball : gameTable().balls) {
        if (ball && own(ball->ballView())) ball->clearBallView();
    }
    if (gameTable().guideBall && own(gameTable().guideBall->ballView()))
        gameTable().guideBall->clearBallView();
    root_->removeFromParent();
}

void GameMainView::init() {
    if (layer_.node()->parent() != root_.get()) root_->addChild(layer_.node());
    gameTable().setBallConfig(std::make_shared<Ball01Config>(12));
    gameTable().setTableConfig(std::make_shared<Table01Config>());
}

void GameMainView::addToStage() {
    if (wiring_.addViewToStage) wiring_.addViewToStage();
    if (!root_->parent()) scene_.root.addChild(root_);
}

// The fraction is cut, so 12.7 gives 12. Values below 1, from 10000 up, or not a number fail the
// range test and give 12.
unsigned GameMainView::ballRadius() const {
    const double r = gameTable().ballConfig ? gameTable().ballConfig->RADIUS : 12;
    return r >= 1 && r < 1e4 ? static_cast<unsigned>(r) : 12u;
}

std::vector<BallView3D*>& GameMainView::freeList(int renderType, int number) {
    if (renderType == BallData::RENDER_TYPE_RED) return redFree_;
    if (renderType == BallData::RENDER_TYPE_YELLOW) return yellowFree_;
    // The map creates an empty list the first time a number is asked for.
    return numberedFree_[number];
}

// Compares addresses with the views built here, so a view of another scene gives nullptr even when
// it has the same class. A null view does too.
BallView3D* GameMainView::own(IBallView* view) const {
    auto* v = dynamic_cast<BallView3D*>(view);
    if (!v) return nullptr;
    for (const auto& mine : views_) {
        if (mine.get() == v) return v;
    }
    return nullptr;
}

BallView3D* GameMainView::viewOf(const BallData& ball) const {
    return own(ball.ballView());
}

size_t GameMainView::freeViews() const {
    size_t n = redFree_.size() + yellowFree_.size();
    for (const auto& [number, list] : numberedFree_) n += list.size();
    return n;
}

void GameMainView::addBallView(BallData& ball) {
    // The old view is filed at the back of its list, and back() below picks it up again while the
    // ball's kind is unchanged.
    if (ball.ballView()) removeBallView(ball);
    // Unknown render types draw as numbered balls and share their views.
    const int type =
        ball.renderType() == BallData::RENDER_TYPE_RED || ball.renderType() == BallData::RENDER_TYPE_YELLOW
            ? ball.renderType()
            : BallData::RENDER_TYPE_NORMAL;
    auto& list = freeList(type, ball.number());
    BallView3D* view = nullptr;
    if (!list.empty()) {
        view = list.back();
        list.pop_back();
    } else {
        views_.push_back(std::make_unique<BallView3D>(ball.number(), ballRadius(), type, kit_));
        view = views_.back().get();
    }
    ball.setBallView(view);
    // A view that has finished a drop comes back hidden and at scale 0.8. Both are undone here,
    // and the view is placed, before it joins the layer.
    view->resetBall();
    view->setVisible(true);
    view->moveTo(ball.positionX(), ball.positionY());
    layer_.add(*view);
}

void GameMainView::removeBallView(BallData& ball) {
    BallView3D* view = own(ball.ballView());
    if (!view) return;
    layer_.remove(*view);
    // Filed by the view's own kind, so a list only ever hands out the texture it stands for.
    auto& list = freeList(view->renderType(), view->ballNumber());
    // A view filed twice could be handed to two balls at once.
    if (std::find(list.begin(), list.end(), view) == list.end()) list.push_back(view);
    ball.clearBallView();
}

void GameMainView::clearAllBall() {
    // Works on a copy, because each removal erases from the layer's own list.
    const std::vector<BallView3D*> on = layer_.views();
    for (auto it = on.rbegin(); it != on.rend(); ++it) layer_.remove(**it);
}

void GameMainView::dropInPocket(BallData& ball, const common::Vector2D& pocketPoint, double velo,
                                DropDone done) {
    if (BallView3D* view = viewOf(ball)) {
        view->dropInPocket(pocketPoint, velo, std::move(done));
        return;
    }
    // Nothing to show, but the table waits for the drop as long as for a shown one.
    auto wait = std::make_shared<platform::Tween>(nullptr, 0, platform::Ease::Linear);
    wait->setDelay(DROP_SEC);
    // The callback keeps a raw pointer: a shared one inside the tween's own callback would form a
    // cycle that never frees it.
    platform::Tween* raw = wait.get();
    wait->onComplete([this, raw, done = std::move(done)] {
        std::erase_if(viewlessDrops_, [raw](const platform::TweenPtr& t) { return t.get() == raw; });
        if (done) done();
    });
    viewlessDrops_.push_back(wait);
    drops_.add(wait);
}

// The pending callbacks are discarded without being run, for shown and viewless drops alike.
void GameMainView::stopAllDrops() {
    for (const auto& v : views_) v->stopDrop();
    for (const auto& t : viewlessDrops_) drops_.remove(t);
    viewlessDrops_.clear();
}

}  // namespace billiard
