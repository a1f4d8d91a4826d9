/*
 * Holds the text as UTF-8 and edits it at its end, in whole code points. insertText filters typed
 * characters and passes the result to setText, which stores it, asks for a new layout and
 * dispatches CHANGE. Focus is one pointer shared by all inputs; it decides which caret
 * layoutContent shows. A tap that ends on an enabled input gives it the focus.
 */
#include "platform/ui/TextInput.h"

#include <algorithm>

#include "platform/display/NineSliceImage.h"
#include "platform/display/Touch.h"

namespace platform {

namespace {
TextInput* g_focused = nullptr;
}

std::function<void(TextInput*)> TextInput::onFocusChanged;

TextInput::TextInput()
    : _bgHolder(std::make_shared<DisplayContainer>()),
      _field(std::make_shared<TextField>()),
      _caret(std::make_shared<Quad>(2, 10, 0xFFFFFF)) {
    addChild(_bgHolder);
    _field->setTouchable(false);
    addChild(_field);
    _caret->setVisible(false);
    _caret->setTouchable(false);
    addChild(_caret);
    setTouchGroup(true);
    _format.color = 0xFFFFFF;
    _format.size = 18;
    addEventListener(DisplayEvent::TOUCH, [this](DisplayEvent& e) {
        auto* t = dynamic_cast<TouchEvent*>(&e);
        if (t && isEnabled() && t->getTouch(this, TouchPhase::Ended)) setFocus();
    });
}

TextInput::~TextInput() {
    // Leaves no dangling focus pointer behind. onFocusChanged is not called in this case.
    if (g_focused == this) g_focused = nullptr;
}

DisplayObject* TextInput::hitTest(Point2D local) {
    // Children get the first chance. Only when they miss does the whole local area count, and then
    // the input must itself be visible, touchable and hit inside its mask.
    if (DisplayObject* hit = UIControl::hitTest(local)) return hit;
    if (!visible() || !touchable() || !passesMask(local)) return nullptr;
    return localBounds().contains(local.x, local.y) ? this : nullptr;
}

void TextInput::setText(const std::string& t) {
    // Setting the same text again sends no CHANGE, so a listener may write the text back without
    // looping.
    if (_text == t) return;
    _text = t;
    invalidate();
    dispatchEventWith(CHANGE);
}

void TextInput::setPrompt(const std::string& p) {
    _prompt = p;
    invalidate();
}

void TextInput::setRestrict(const std::string& r) {
    _restrict = r;
}

void TextInput::setTextFormat(const TextFormat& f) {
    _format = f;
    invalidate();
}

void TextInput::setBackgroundSkin(DisplayObjectPtr s) {
    _bg = std::move(s);
    invalidate();
}

std::vector<uint32_t> TextInput::decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The top bits of the lead byte give the length of the sequence, and 0 marks a byte that
        // cannot start one. For C3 A9, n is 2, the mask 0x1F leaves 3, and 3 << 6 | 0x29 gives
        // 0xE9.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {  // a broken byte is dropped
            ++i;
            continue;
        }
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // After a bad sequence only its first byte is skipped, so a valid character starting
        // inside it is still found.
        i += ok ? n : 1;
        if (ok) out.push_back(cp);
    }
    return out;
}

std::string TextInput::encodeUtf8(const std::vector<uint32_t>& cps) {
    std::string out;
    for (uint32_t c : cps) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The rules are read from left to right and the last one that matches decides. With "a-z^x", 'b'
// is allowed, while 'x' is first allowed by the range and then excluded.
bool TextInput::allowed(const std::string& restrict, uint32_t cp) {
    if (restrict.empty()) return true;
    auto r = decodeUtf8(restrict);
    bool excluding = false, anyInclude = false, result = false;
    for (size_t i = 0; i < r.size(); ++i) {
        uint32_t c = r[i];
        if (c == '^') {
            excluding = !excluding;
            if (i == 0) result = true;  // "^..." starts from everything allowed
            continue;
        }
        if (c == '\\' && i + 1 < r.size()) c = r[++i];
        uint32_t lo = c, hi = c;
        // A range needs a character on both sides of the dash, so the dash in "a-" stands for
        // itself.
        if (i + 2 < r.size() && r[i + 1] == '-') {
            hi = r[i + 2];
            i += 2;
        }
        if (!excluding) anyInclude = true;
        if (cp >= lo && cp <= hi) result = !excluding;
    }
    (void)anyInclude;
    return result;
}

std::string TextInput::insertText(const std::string& utf8) {
    if (!isEditable || !isEnabled()) return {};
    auto cur = decodeUtf8(_text);
    std::vector<uint32_t> taken;
    for (uint32_t c : decodeUtf8(utf8)) {
        // Line breaks are dropped even when the restriction would allow them.
        if (c == '\n' || c == '\r') continue;
        if (!allowed(_restrict, c)) continue;
        // The limit counts code points, not bytes. With maxChars 5 and "abc" present, inserting
        // "1234" takes "12" and returns it.
        if (maxChars > 0 && cur.size() + taken.size() >= maxChars) break;
        taken.push_back(c);
    }
    if (taken.empty()) return {};
    cur.insert(cur.end(), taken.begin(), taken.end());
    setText(encodeUtf8(cur));
    return encodeUtf8(taken);
}

void TextInput::deleteBackward() {
    if (!isEditable || !isEnabled()) return;
    auto cur = decodeUtf8(_text);
    if (cur.empty()) return;
    // Working on code points removes a whole character, never part of its bytes.
    cur.pop_back();
    setText(encodeUtf8(cur));
}

void TextInput::pressEnter() {
    dispatchEventWith(ENTER);
}

TextInput* TextInput::focused() {
    return g_focused;
}

void TextInput::setFocus() {
    if (g_focused == this) return;
    TextInput* old = g_focused;
    // The pointer moves before the callback runs, so hasFocus() is already right there. The old
    // input is laid out again to hide its caret, and the callback runs once, with the new input.
    g_focused = this;
    if (old) old->invalidate();
    invalidate();
    if (onFocusChanged) onFocusChanged(this);
}

void TextInput::clearFocus() {
    if (g_focused != this) return;
    g_focused = nullptr;
    invalidate();
    if (onFocusChanged) onFocusChanged(nullptr);
}

void TextInput::layoutContent() {
    // Without an explicit height the box follows the font: size 18 gives 28.8.
    float w = isSet(_explicitW) ? _explicitW : 160, h = isSet(_explicitH) ? _explicitH : _format.size * 1.6f;
    _bgHolder->removeChildren();
    if (_bg) {
        _bgHolder->addChild(_bg);
        if (auto* n = dynamic_cast<NineSliceImage*>(_bg.get())) {
            n->setSize(w, h);
        } else {
            _bg->setWidth(w);
            _bg->setHeight(h);
        }
    }
    bool showPrompt = _text.empty() && !_prompt.empty();
    TextFormat f = _format;
    if (showPrompt) f.color = 0x8A8A8A;
    _field->setFormat(f);
    _field->setText(showPrompt ? _prompt : _text);
    _field->setWidth(std::max(1.f, w - 2 * padding));
    _field->setPosition(padding, padding);
    _caret->setVisible(hasFocus());
    float lineH = _format.size * 1.2f;
    _caret->setSize(std::max(1.f, _format.size / 10), lineH);
    // The caret keeps the text colour even while the grey prompt is shown, and with no text it
    // stands at the start.
    _caret->setColor(_format.color);
    // The caret follows the last glyph (the text may wrap onto several lines).
    float cx = 0, cy = 0;
    if (!_text.empty()) {
        if (auto l = _field->layout(); l && !l->glyphs.empty()) {
            const auto& g = l->glyphs.back().dest;
            cx = g.x + g.width;
            cy = std::max(0.f, g.y + g.height - lineH);
        } else {
            cx = _field->textWidth();
        }
    }
    // The caret stops at the right padding: with width 160 and padding 6, its x is at most 6 + 148
    // + 1 = 155.
    _caret->setPosition(padding + std::min(cx, w - 2 * padding) + 1, padding + cy);
    setActualSize(w, h);
}

}  // namespace platform
