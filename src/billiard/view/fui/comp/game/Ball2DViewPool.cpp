#include "billiard/view/fui/comp/game/Ball2DViewPool.h"

#include <algorithm>

#include "billiard/ball/BallRender.h"
#include "billiard/view/scene3d/comps/View3DUtils.h"
#include "common/fui/utils/FuiTrace.h"
#include "platform/draw/BitmapData.h"

namespace billiard {

namespace {
platform::BitmapData toBitmap(const BallBitmap& b) {
    platform::BitmapData out(b.width(), b.height());
    out.setVector(out.rect(), b.pixels());
    return out;
}
}  // namespace

Ball2DViewPool::Ball2DViewPool(PictureFn picture, ErrorSink onError)
    : _picture(std::move(picture)), _onError(std::move(onError)) {}

Ball2DViewPool::~Ball2DViewPool() = default;

Ball2DViewPool& Ball2DViewPool::shared() {
    static Ball2DViewPool pool;
    return pool;
}

int Ball2DViewPool::knownRenderType(int renderType) {
    return renderType >= Ball2DView::NUMBERED && renderType <= Ball2DView::PLAIN_YELLOW
               ? renderType
               : Ball2DView::NUMBERED;
}

std::string Ball2DViewPool::keyOf(int number, int renderType) {
    const int t = knownRenderType(renderType);
    return t == Ball2DView::NUMBERED ? std::to_string(number) : std::to_string(t * 100);
}

void Ball2DViewPool::error(const std::string& line) const {
    if (_onError) {
        _onError(line);
    } else {
        common::FuiTrace::trace(line);
    }
}

std::shared_ptr<Ball2DView> Ball2DViewPool::get(int number, int renderType) {
    const int type = knownRenderType(renderType);
    if (type != renderType)
        error("Ball2DView: render type " + std::to_string(renderType) + " of ball " + std::to_string(number) +
              " drawn as a numbered ball");
    auto& list = _free[keyOf(number, type)];
    if (!list.empty()) {
        auto icon = list.back();
        list.pop_back();
        return icon;
    }
    ++_made;
    return std::make_shared<Ball2DView>(number, type, -1, this);
}

void Ball2DViewPool::release(const std::shared_ptr<Ball2DView>& icon) {
    if (!icon) return;
    icon->setAlpha(1);
    auto& list = _free[keyOf(icon->number(), icon->renderType())];
    if (std::find(list.begin(), list.end(), icon) != list.end()) {
        error("Ball2DView: icon of ball " + std::to_string(icon->number()) + " given back twice");
        return;
    }
    list.push_back(icon);
}

size_t Ball2DViewPool::freeCount(const std::string& key) const {
    auto it = _free.find(key);
    return it == _free.end() ? 0 : it->second.size();
}

platform::TexturePtr Ball2DViewPool::picture(int radius, int number, int renderType) {
    const std::string key = std::to_string(radius) + ":" + keyOf(number, renderType);
    auto it = _pictures.find(key);
    if (it != _pictures.end()) return it->second;
    platform::TexturePtr tex =
        _picture ? _picture(radius, number, renderType) : draw(radius, number, renderType);
    _pictures.emplace(key, tex);
    return tex;
}

platform::TexturePtr Ball2DViewPool::draw(int radius, int number, int renderType) {
    const std::string dir = View3DUtils::defaultLibraryDir();
    auto pictures = View3DUtils::libraryFolder(dir);
    if (!_render)
        _render = std::make_unique<BallRender>(pictures, [this](const std::string& l) { error(l); });
    _render->setRadius(radius);
    const BallBitmap* source = nullptr;
    if (renderType == Ball2DView::PLAIN_RED) {
        source = &_render->getBallDataNoneRender(9);
    } else if (renderType == Ball2DView::PLAIN_YELLOW) {
        source = &_render->getBallDataNoneRender(1);
    } else {
        source = &_render->getBallData(number);
    }
    platform::BitmapData icon = toBitmap(_render->renderBall(*source));
    // The gloss at 1.5 times its size, centred across the top.
    if (auto gloss = pictures("view.BallHighLight"); gloss && !gloss->empty()) {
        const double h = gloss->height() * 1.5;
        const auto m = platform::DrawMatrix::translation((2.0 * radius - h) / 2, 0)
                           .after(platform::DrawMatrix::scaling(1.5, 1.5));
        icon.drawBitmap(toBitmap(*gloss), m);
    }
    auto src = platform::TextureSource::fromRgba(icon.rgba(), icon.width(), icon.height());
    src->debugName = "ball2d" + keyOf(number, renderType);
    return std::make_shared<platform::Texture>(src);
}

}  // namespace billiard
