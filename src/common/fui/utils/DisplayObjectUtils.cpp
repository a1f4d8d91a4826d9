/*
 * Sizes text fields and backgrounds to their text, writes button and tip captions, and resets or
 * empties clips. The functions keep no state and find parts by child name. Null arguments are
 * ignored, and so are missing parts, except that setTipsTxt traces them.
 */
#include "common/fui/utils/DisplayObjectUtils.h"

#include <algorithm>

#include "common/fui/utils/FuiTrace.h"

namespace common {

using namespace platform;

void DisplayObjectUtils::removeAllChilren(DisplayContainer* c) {
    if (!c) return;
    while (c->numChildren() > 0) c->removeChildAt(c->numChildren() - 1);
}

void DisplayObjectUtils::resetDisplayObject(DisplayObject* o) {
    if (!o) return;
    o->setScale(1);
    o->setRotation(0);
    o->setPosition(0, 0);
    o->setAlpha(1);
}

float DisplayObjectUtils::firstLineWidth(TextField& f) {
    auto l = f.layout();
    // With no glyphs to measure, the field's own text width stands in.
    if (!l || l->glyphs.empty()) return f.textWidth();
    float top = l->glyphs.front().dest.y, right = 0;
    for (auto& g : l->glyphs) {
        // Tops of 10, 10.5 and 24 count as one line of two glyphs and the start of the next; the
        // tolerance of 1 absorbs small differences within a line.
        if (g.dest.y > top + 1) break;
        right = std::max(right, g.dest.x + g.dest.width);
    }
    return right;
}

void DisplayObjectUtils::setTextFieldAutoWidth(TextField* f, const std::string& text) {
    if (!f) return;
    f->setWidth(300);
    f->setText(text);
    f->setWidth(firstLineWidth(*f) + 6);
}

void DisplayObjectUtils::setBtTxtFielx(TextField* f, const std::string& text) {
    if (!f) return;
    f->setText(text);
    // Keeps the label from taking touches meant for the button under it.
    f->setTouchable(false);
}

void DisplayObjectUtils::setButtonBaseTxt(DisplayContainer* b, const std::string& text) {
    if (!b) return;
    setBtTxtFielx(dynamic_cast<TextField*>(b->getChildByName("btTxt")), text);
}

void DisplayObjectUtils::setSimpleButtonTxt(Button* b, const std::string& text) {
    if (!b) return;
    // A missing skin is null, fails both casts and is skipped.
    for (DisplayObject* state : {b->defaultSkin().get(), b->hoverSkin().get(), b->downSkin().get()}) {
        if (auto* f = dynamic_cast<TextField*>(state)) {
            f->setText(text);
        } else if (auto* c = dynamic_cast<DisplayContainer*>(state)) {
            // Only direct children are checked; a field nested deeper keeps its text.
            for (auto& ch : c->children()) setBtTxtFielx(dynamic_cast<TextField*>(ch.get()), text);
        }
    }
}

void DisplayObjectUtils::setTipsTxt(DisplayContainer* tips, const std::string& text) {
    if (!tips) return;
    auto* field = dynamic_cast<TextField*>(tips->getChildByName("tipsTxt"));
    auto* bg = tips->getChildByName("bgSp");
    if (!field || !bg) {
        FuiTrace::trace("setTipsTxt Error: missing " + std::string(!field ? "tipsTxt" : "bgSp"));
        return;
    }
    setTextFieldAutoWidth(field, text);
    bg->setWidth(field->boxWidth() + 5);
    // Visibility follows the text at once, with no hover or delay involved.
    tips->setVisible(!text.empty());
}

void DisplayObjectUtils::setTextWidth(DisplayContainer* clip, const std::string& text, float extra,
                                      const std::string& fieldName, const std::string& bgName,
                                      const std::string& autoSize) {
    if (!clip) return;
    auto* field = dynamic_cast<TextField*>(clip->getChildByName(fieldName));
    auto* bg = clip->getChildByName(bgName);
    if (!field || !bg) return;
    TextFormat f = field->format();
    // Wrapping must be off before the width drops to 0, or the text would break to fit and
    // textWidth would not give its unbroken length.
    f.wordWrap = false;
    f.align = autoSize;
    field->setFormat(f);
    field->setWidth(0);
    field->setText(text);
    bg->setWidth(field->textWidth() + extra);
}

}  // namespace common
