/*
 * Holds a text, its format and its box, and turns them into glyph quads through whichever engine
 * is current. Measuring, bounds and drawing all go through layout(), which makes the layout on
 * first use and keeps it until a setter or the engine makes it stale.
 */
#include "platform/display/TextField.h"

#include "platform/display/QuadList.h"

namespace platform {

namespace {
TextEngine* g_engine = nullptr;
}

void TextEngine::setCurrent(TextEngine* engine) {
    g_engine = engine;
}
TextEngine* TextEngine::current() {
    return g_engine;
}

TextField::TextField(float w, float h, std::string text, TextFormat format)
    : _text(std::move(text)), _format(std::move(format)), _boxW(w), _boxH(h) {}

void TextField::setText(const std::string& t) {
    if (t == _text) return;
    _text = t;
    _layout.reset();
}

void TextField::setFormat(const TextFormat& f) {
    if (f == _format) return;
    _format = f;
    _layout.reset();
}

void TextField::setWidth(float w) {
    if (w == _boxW) return;
    _boxW = w;
    _layout.reset();
}

void TextField::setHeight(float h) {
    // The height is not an input of the layout, so the cached one stays valid.
    _boxH = h;
}

std::shared_ptr<const TextLayout> TextField::layout() const {
    TextEngine* e = TextEngine::current();
    if (!e) return nullptr;
    // The engine's address and generation are remembered with the layout, so swapping engines or a
    // moved generation rebuilds it without a setter call.
    if (!_layout || _layoutEngine != e || _layoutGen != e->generation()) {
        _layout = e->layout(_text, _format, _boxW);
        _layoutEngine = e;
        _layoutGen = e->generation();
    }
    return _layout;
}

float TextField::textWidth() const {
    auto l = layout();
    return l ? l->textWidth : 0;
}

float TextField::textHeight() const {
    auto l = layout();
    return l ? l->textHeight : 0;
}

Rect2D TextField::localBounds() const {
    // Each axis falls back by itself: a 100 x 0 box around text 80 x 14 gives 100 x 14.
    float w = _boxW > 0 ? _boxW : textWidth();
    float h = _boxH > 0 ? _boxH : textHeight();
    return {0, 0, w, h};
}

void TextField::render(QuadList& out, const RenderState& st) const {
    auto l = layout();
    if (!l) return;
    for (const auto& g : l->glyphs) out.addRect(st, g.dest, &g.texture, g.texture.uvRect(), _format.color);
}

}  // namespace platform
