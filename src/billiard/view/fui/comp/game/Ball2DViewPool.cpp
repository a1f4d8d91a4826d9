/*
 * Lends out ball icons for reuse and keeps the textures they show. get hands out a free icon or
 * makes one, whose constructor calls back into picture(); release puts the icon on the free list
 * under the same key. Textures are cached apart from icons, so several icons of one ball and
 * radius share one drawing. The renderer and the gloss are loaded at the first drawing and then
 * kept.
 */
#include "billiard/view/fui/comp/game/Ball2DViewPool.h"

#include <algorithm>

#include "billiard/ball/BallRender.h"
#include "billiard/utils/display/BitmapDataUtils.h"
#include "billiard/view/scene3d/comps/View3DUtils.h"
#include "common/fui/utils/FuiTrace.h"
#include "platform/draw/BitmapData.h"

namespace billiard {

Ball2DViewPool::Ball2DViewPool(PictureFn picture, ErrorSink onError)
    : _picture(std::move(picture)), _onError(std::move(onError)) {}

// Defined here, where BallRender is a complete type, as deleting it through the unique_ptr
// requires.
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

// Numbered balls use their number, plain ones type * 100: ball 8 gives "8", plain red "200", plain
// yellow "300". Ball numbers must therefore stay clear of 200 and 300.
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
    // Plain icons of one colour share a list whatever their number, so a reused one still reports
    // the number it was made with.
    auto& list = _free[keyOf(number, type)];
    if (!list.empty()) {
        auto icon = list.back();
        list.pop_back();
        return icon;
    }
    ++_made;
    // Passing the corrected type keeps the constructor from logging the same mistake again.
    return std::make_shared<Ball2DView>(number, type, -1, this);
}

void Ball2DViewPool::release(const std::shared_ptr<Ball2DView>& icon) {
    if (!icon) return;
    // Undoes a fade by the last user; other changes, such as position or scale, stay on the icon.
    icon->setAlpha(1);
    auto& list = _free[keyOf(icon->number(), icon->renderType())];
    // Listed twice, one icon would be handed to two users at once.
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
    // The radius is part of the key because the picture is drawn for it: ball 8 at radius 24 is
    // "24:8".
    const std::string key = std::to_string(radius) + ":" + keyOf(number, renderType);
    auto it = _pictures.find(key);
    if (it != _pictures.end()) return it->second;
    platform::TexturePtr tex =
        _picture ? _picture(radius, number, renderType) : draw(radius, number, renderType);
    _pictures.emplace(key, tex);
    return tex;
}

platform::TexturePtr Ball2DViewPool::draw(int radius, int number, int renderType) {
    // Testing _render alone means a missing gloss is looked up and reported once, not at each
    // drawing.
    if (!_render) {
        auto pictures = View3DUtils::libraryFolder(View3DUtils::defaultLibraryDir());
        _render = std::make_unique<BallRender>(pictures, [this](const std::string& l) { error(l); });
        if (auto gloss = pictures("view.BallHighLight"); gloss && !gloss->empty()) {
            _gloss = std::make_unique<platform::BitmapData>(gloss->width(), gloss->height());
            _gloss->setVector(_gloss->rect(), gloss->pixels());
        } else {
            error("Ball2DView: no picture view.BallHighLight, the icons are drawn without their gloss");
        }
    }
    // _gloss is null when its picture was not found, and the icon is then drawn without it.
    platform::BitmapData icon = BitmapDataUtils::getBallView(
        *_render, _gloss.get(), radius, number, renderType, [this](const std::string& l) { error(l); });
    return BitmapDataUtils::toTexture(icon, "ball2d" + keyOf(number, renderType));
}

}  // namespace billiard
