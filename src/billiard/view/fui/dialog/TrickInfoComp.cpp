#include "billiard/view/fui/dialog/TrickInfoComp.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

TrickInfoComp::TrickInfoComp(const std::string& caption) {
    const float f = static_cast<float>(FUIUtils::factor());
    setLayout(std::make_shared<platform::AnchorLayout>());
    setSize(static_cast<float>(CAPTION_W + GAP + VALUE_W) * f, static_cast<float>(HEIGHT) * f);
    json c = {{"l", 0}, {"v", 0}, {"wi", CAPTION_W}};
    _caption = FUIUtils::genLabel(&c, std::string(StyleNames::LABEL_RIGHT_SMALL));
    _caption->setText(caption);
    addChild(_caption);
    json b = {{"l", CAPTION_W + GAP}, {"v", 0}};
    _bg = std::make_unique<TextBgCont>(VALUE_W, HEIGHT, &b);
    // As wide as its text, centred on the background, so that a long title can be scaled down.
    json v = {{"h", 0}, {"v", 0}};
    _value = FUIUtils::genLabel(&v, std::string(StyleNames::LABEL_CENTER_SMALL));
    _bg->addView(_value);
    addChild(_bg->view());
}

TrickInfoComp::~TrickInfoComp() = default;

namespace {

// The width of a text as the label draws it at its own scale.
float drawnWidth(platform::Label& label, const std::string& text) {
    label.setText(text);
    label.validate();
    return label.actualWidth();
}

// The text without its last character (a whole UTF-8 sequence).
void dropLastChar(std::string& text) {
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty()) text.pop_back();
}

}  // namespace

void TrickInfoComp::setVal(const std::string& value) {
    const float room = static_cast<float>((VALUE_W - 8) * FUIUtils::factor());
    _value->setScale(1);
    // Drawn smaller down to a still readable size; a text longer even then is cut short.
    const float widest = room / SMALLEST_SCALE;
    std::string text = value;
    if (drawnWidth(*_value, text) > widest) {
        while (!text.empty() && drawnWidth(*_value, text + "...") > widest) dropLastChar(text);
        text += "...";
    }
    const float w = drawnWidth(*_value, text);
    _value->setScale(w > room && w > 0 ? room / w : 1.0f);
}

}  // namespace billiard
