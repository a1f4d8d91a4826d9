/*
 * Builds a GPU stage in one delayed step. start() keeps the request and sets a timer; build() then
 * loads the assets, lays out the background, adds the main 2D root and calls onReady, or calls
 * onFailure at once when there is no context. render() draws from construction on, but shows the
 * 3D layer only after the build.
 */
#include "InterimGpuStage.h"

#include <cmath>

#include "billiard/view/LoadingMediator.h"
#include "common/utils/ScreenUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/gfx/GlRenderer.h"

namespace orvanta {

using namespace platform;

InterimGpuStage::InterimGpuStage(MainLoop& loop, float stageW, float stageH, float areaX, bool haveContext)
    : _loop(&loop),
      _areaX(areaX),
      _haveContext(haveContext),
      _stage(std::make_unique<GpuStage>(stageW, stageH)) {}

InterimGpuStage::~InterimGpuStage() {
    *_alive = false;
}

void InterimGpuStage::start(billiard::GpuStageRequest request) {
    _request = std::move(request);
    std::weak_ptr<bool> alive = _alive;
    // The context, the lists and the atlases come after the frame that asked for them.
    _loop->timers().setTimeout(1, [this, alive] {
        // Once this object and its _alive are gone, lock() gives null and the timer does nothing.
        if (alive.lock()) build();
    });
}

void InterimGpuStage::build() {
    if (!_haveContext) {
        if (_request.onFailure) _request.onFailure("no GPU rendering context");
        return;
    }
    _store = std::make_unique<common::A>(common::A::assetsResources());
    _store->onProgress = [this] {
        // Loading fills the bar from 36 to 72 percent: a progress of 0.5 shows 54.
        billiard::LoadingMediator::updateLoadingPercent(static_cast<uint32_t>(36 + 36 * _store->progress()));
    };
    // The progress hook is set before this call, so a report made during it is not lost.
    _store->startLoad();
    _theme = std::make_unique<billiard::BaseThemes>();
    layOutBackground();
    _mainRoot = std::make_shared<billiard::Gpu2DMain>();
    _mainRoot->setX(_areaX);
    _stage->main().addChild(_mainRoot);
    _mainRoot->init();
    // Set before the callback, so that a callback asking ready() gets true.
    _ready = true;
    if (_request.onReady) _request.onReady();
}

void InterimGpuStage::layOutBackground() {
    Stage& bg = _stage->background();
    const float w = _stage->width(), h = _stage->height();
    if (auto tex = common::A::getTexture("bgGameMain")) {
        auto img = std::make_shared<Image>(tex);
        img->setWidth(w);
        img->setHeight(h);
        bg.addChild(img);
    } else {
        bg.addChild(std::make_shared<Quad>(w, h, 0x10202A));
    }
    // The game container shows table units with table y up the screen; the picture's corner lies
    // at table (-30, -30).
    auto game = std::make_shared<Sprite>();
    game->setName("gameCont");
    if (auto table = common::A::getTexture("imgTable000")) {
        auto img = std::make_shared<Image>(table);
        img->setPosition(-30, -30);
        game->addChild(img);
    } else {
        auto felt = std::make_shared<Quad>(620, 310, 0x1B7A3C);
        felt->setPosition(34, 34);
        game->addChild(felt);
    }
    const auto& m = common::ScreenUtils::metrics();
    if (m.isPad && m.scene3DFullScale > 0) {
        const double F = m.scene3DFullScale, T = m.scene3DTargetHeight;
        game->setScaleX(static_cast<float>(1 / F));
        // The negative scale turns table y, which grows upwards, into stage y, which grows
        // downwards.
        game->setScaleY(static_cast<float>(-1 / F));
        game->setPosition(static_cast<float>(_areaX + m.scene3DSkipX / F),
                          static_cast<float>(T - m.scene3DSkipY / F));
    } else {
        // Phones show the table upright: its long side down the screen.
        const double s = std::min(w / 438.0, h * 0.8 / 748.0);
        // On a 540 x 960 stage s is the smaller of 540/438 = 1.23 and 768/748 = 1.03. The quarter
        // turn with the mirrored y sends table x down the stage and table y to the right, and the
        // position puts table point (344, 189) in the middle.
        game->setRotation(static_cast<float>(M_PI / 2));
        game->setScaleX(static_cast<float>(s));
        game->setScaleY(static_cast<float>(-s));
        game->setPosition(static_cast<float>(w / 2 - 189 * s), static_cast<float>(h / 2 - 344 * s));
    }
    bg.addChild(game);
}

void InterimGpuStage::render(GlRenderer& r, int pixelW, int pixelH, int64_t dtMs) {
    _stage->show3D = _ready;
    _stage->renderFrame(r, pixelW, pixelH, dtMs);
}

}  // namespace orvanta
