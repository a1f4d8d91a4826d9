/*
 * Setters store the text and formats and invalidate; layoutContent then applies them to the single
 * text field, measures it and derives the control's size.
 */
#include "platform/ui/Label.h"

#include <algorithm>

namespace platform {

Label::Label(std::string text) : _text(std::move(text)), _field(std::make_shared<TextField>()) {
    _field->setTouchable(false);
    addChild(_field);
    _format.color = 0xFFFFFF;
    _format.size = 18;
}

void Label::setText(const std::string& t) {
    if (t == _text) return;
    _text = t;
    // Before initialization the text also goes straight to the field, so it is already there ahead
    // of the first layout.
    if (!isInitialized()) _field->setText(t);
    invalidate();
}

void Label::setTextFormat(const TextFormat& f) {
    _format = f;
    invalidate();
}

void Label::setDisabledTextFormat(std::optional<TextFormat> f) {
    _disabledFormat = std::move(f);
    invalidate();
}

void Label::setWordWrap(bool v) {
    _format.wordWrap = v;
    invalidate();
}

const TextFormat& Label::currentFormat() const {
    return !isEnabled() && _disabledFormat ? *_disabledFormat : _format;
}

void Label::layoutContent() {
    _field->setFormat(currentFormat());
    _field->setText(_text);
    _field->setWidth(isSet(_explicitW) ? _explicitW : 0);
    _field->setHeight(0);
    float tw = _field->textWidth(), th = _field->textHeight();
    // If the field reports no height for a text that isn't empty, a line height is estimated from
    // the format: size 18 gives 22.5.
    if (th <= 0 && !_text.empty()) th = currentFormat().size * 1.25f;
    float w = isSet(_explicitW) ? _explicitW : tw;
    float h = isSet(_explicitH) ? _explicitH : th;
    // Text is centred vertically in a taller box.
    _field->setY(isSet(_explicitH) ? std::max(0.f, (h - th) / 2) : 0);
    setActualSize(w, h);
}

}  // namespace platform
