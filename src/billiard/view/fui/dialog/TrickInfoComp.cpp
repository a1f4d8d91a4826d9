#include "billiard/view/fui/dialog/TrickInfoComp.h"

#include "billiard/view/dialog/TextBgCont.h"
#include "billiard/view/fui/StyleNames.h"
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
    json v = {{"h", 0}, {"v", 0}, {"wi", VALUE_W - 8}};
    _value = FUIUtils::genLabel(&v, std::string(StyleNames::LABEL_CENTER_SMALL));
    _bg->addView(_value);
    addChild(_bg->view());
}

TrickInfoComp::~TrickInfoComp() = default;

}  // namespace billiard
