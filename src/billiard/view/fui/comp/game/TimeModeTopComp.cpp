/*
 * Builds a top bar of four caption and value boxes and supplies the texts they display. Sizes are
 * given in design units and multiplied by the screen's scale factor as the controls are made.
 * addBox records how much room each caption has, and setCaption later uses that record to shrink a
 * text that is too wide. The text helpers are static and keep no state.
 */
#include "billiard/view/fui/comp/game/TimeModeTopComp.h"

#include <charconv>
#include <cmath>

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;
using common::ScreenUtils;

namespace {

double scaleFactor() {
    return ScreenUtils::gpu2dScaleFactor();
}

}  // namespace

TimeModeTopComp::TimeModeTopComp() {
    setName("timeModeTopComp");
    setLayout(std::make_shared<platform::AnchorLayout>());
    const float w = static_cast<float>(ScreenUtils::realScreenWidth());
    _bg = FUIUtils::genImage("bgTopBar0000");
    if (_bg) {
        _bg->setWidth(w);
        _bg->setHeight(static_cast<float>(BAR_HEIGHT * scaleFactor()));
        addChild(_bg);
    }
    _boxes = std::make_shared<platform::LayoutGroup>();
    _boxLayout = std::make_shared<platform::HorizontalLayout>();
    _boxLayout->gap = static_cast<float>(5 * scaleFactor());
    _boxLayout->verticalAlign = "middle";
    _boxes->setLayout(_boxLayout);
    _boxes->setLayoutData(FUIUtils::genAnchorLayoutCenterData(0, -2 * scaleFactor()));
    // Captions are anchored from the right edge and values from the left. Here the caption ends at
    // 123 - 41 = 82 and the value starts at 84, so the two never overlap.
    addBox(123, _mInfo, 41, _mVal, 84);
    addBox(123, _sInfo, 67, _sVal, 57);
    addBox(93, _cInfo, 26, _cVal, 69);
    addBox(107, _tInfo, 56, _tVal, 56);
    addChild(_boxes);
    setSize(w, static_cast<float>(BAR_HEIGHT * scaleFactor()));
}

void TimeModeTopComp::addBox(double width, std::shared_ptr<platform::Label>& info, double infoRight,
                             std::shared_ptr<platform::Label>& val, double valLeft) {
    TextBgCont box(width, BOX_HEIGHT);
    const double s = scaleFactor();
    info = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_REGULAR_RIGHT);
    info->setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, {}, infoRight * s, {}, {}, 0));
    val = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_REGULAR_LEFT);
    val->setLayoutData(FUIUtils::genAnchorLayoutOtherData(valLeft * s, {}, {}, {}, {}, 0));
    val->setText("0");
    // For the first box the room is 123 - 41 - 6 = 76 design units, stored already scaled so it
    // can be compared with a measured width.
    _captionRoom.emplace_back(info.get(), static_cast<float>((width - infoRight - CAPTION_MARGIN) * s));
    box.addView(info);
    box.addView(val);
    _boxes->addChild(box.view());
}

void TimeModeTopComp::setGap(double value) {
    _boxLayout->gap = static_cast<float>(value * scaleFactor());
    _boxes->invalidate();
}

std::string TimeModeTopComp::captionText(const std::string& name) {
    // Caption and value stand a hair apart in their box: the colon and a blank keep "Score" and
    // "0" from reading as one word.
    return name + ": ";
}

void TimeModeTopComp::setCaption(platform::Label* caption, const std::string& text) {
    if (!caption) return;
    // Undoes an earlier shrink, so a shorter text returns to full size.
    caption->setScale(1);
    caption->setText(text);
    for (const auto& [label, room] : _captionRoom) {
        if (label != caption) continue;
        // The width must belong to the new text, so the label is validated before it is measured.
        caption->validate();
        const float w = caption->actualWidth();
        // A caption 95 wide in a room of 76 is drawn at scale 0.8.
        if (w > room && w > 0) caption->setScale(room / w);
    }
    _boxes->invalidate();
}

std::string TimeModeTopComp::multipleText(double value) {
    if (!std::isfinite(value)) return "0.0";
    char buf[32];
    // Writes the shortest digits that read back as the same value, with a point whatever the
    // locale.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, r.ptr);
    // Whole 3 comes out as "3" and gets ".0"; a text with an exponent is left alone.
    if (value == std::floor(value) && text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

std::string TimeModeTopComp::timeText(int seconds) {
    if (seconds < 0) seconds = 0;
    const int s = seconds % 60;
    // Minutes are not split into hours: 3605 seconds gives "60:05".
    return std::to_string(seconds / 60) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

}  // namespace billiard
