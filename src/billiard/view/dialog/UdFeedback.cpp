/*
 * Builds the feedback form and manages its screenshot preview. The constructor fixes the preview's
 * width from the screen type, and addScreenShot later scales the picture to that width. At most
 * one screenshot is held; a new one replaces the old.
 */
#include "billiard/view/dialog/UdFeedback.h"

#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Texture.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

double UdFeedback::previewWidth(const std::string& type) {
    if (type == common::ScreenUtils::SCREEN_TYPE_PAD_4_3) return 142.0 * 4 / 3;
    if (type == common::ScreenUtils::SCREEN_TYPE_PAD_16_10) return 142 * 1.6;
    return 142.0 * 9 / 16;
}

UdFeedback::UdFeedback() {
    setBgWH(540, 600);
    float f = static_cast<float>(_sFactor);
    auto body = FUIUtils::genAnchorLayoutGroup();
    body->setSize(540 * f, 540 * f);

    json tl = {{"l", 30}, {"t", 14}};
    _typeLab = FUIUtils::genLabel(&tl, std::string(StyleNames::LABEL_LARG_LEFT_BOLD));
    body->addChild(_typeLab);
    json rr = {{"l", 30}, {"t", 46}};
    auto radios = FUIUtils::genHorizontalLayoutGroup(&rr, 36);
    // Lets the group have no radio selected, so the user can be made to pick a type.
    _group.isSelectionRequired = false;
    for (auto& r : _radios) {
        r = std::make_shared<platform::Radio>();
        radios->addChild(r);
        // The group is given raw pointers, while _radios keeps the ownership.
        _group.addItem(r.get());
    }
    body->addChild(radios);

    json il = {{"l", 30}, {"t", 86}};
    _infoLab = FUIUtils::genLabel(&il, std::string(StyleNames::LABEL_LARG_LEFT_BOLD));
    body->addChild(_infoLab);
    json tb = {{"h", 0}, {"t", 116}};
    _textBg = std::make_unique<TextBgCont>(480, 170, &tb);
    _input = std::make_shared<platform::TextInput>();
    _input->setStyleName(StyleNames::TEXT_INPUT_ML_REGULAR_LEFT);
    _input->setSize(460 * f, 162 * f);
    _input->setLayoutData(FUIUtils::genAnchorLayoutCenterData());
    _input->maxChars = 160;
    _textBg->addView(_input);
    body->addChild(_textBg->view());

    json ck = {{"l", 30}, {"t", 306}};
    _check = std::make_shared<platform::Check>();
    FUIUtils::setProperties(_check.get(), &ck);
    body->addChild(_check);
    // Kept as a field because addScreenShot must scale to the same width as the box made here.
    _previewW = previewWidth(common::ScreenUtils::screenType());
    json pv = {{"r", 30}, {"t", 300}};
    _preview = std::make_unique<TextBgCont>(_previewW, 142, &pv);
    json sg = {{"h", 0}, {"v", 0}};
    _shotGroup = FUIUtils::genLayoutGroup(&sg);
    _preview->addView(_shotGroup);
    body->addChild(_preview->view());

    json row = {{"h", 0}, {"t", 458}};
    auto buttons = FUIUtils::genHorizontalLayoutGroup(&row, 30);
    _sendBt = FUIUtils::genButton(nullptr, 140, 50);
    json ex;
    _exit1Bt = FUIUtils::genButton(&ex, 140, 50, true);
    _exit1Bt->setName("exit1Bt");
    buttons->addChild(_sendBt);
    buttons->addChild(_exit1Bt);
    body->addChild(buttons);

    json vl = {{"r", 20}, {"b", 8}};
    _verLab = FUIUtils::genLabel(&vl, std::string(StyleNames::LABEL_RIGHT_SMALL));
    body->addChild(_verLab);

    json wc = {{"h", 0}, {"t", 200}};
    _waitComp = WaitComp::getWaitMc(&wc);
    body->addChild(_waitComp);
    setContent(body);
}

// Empties the group while the radios it points to still exist; the members are destroyed after
// this body.
UdFeedback::~UdFeedback() {
    _group.removeAllItems();
}

// The old preview goes first, so a refused picture (null, empty or with a side over 2048) leaves
// the box empty and returns false.
bool UdFeedback::addScreenShot(const std::shared_ptr<platform::PixelImage>& pic) {
    clearScreenShot();
    if (!pic || pic->empty() || pic->width > 2048 || pic->height > 2048) return false;
    auto tex = std::make_shared<platform::Texture>(pic->toTextureSource());
    _shot = std::make_shared<platform::Image>(tex);
    double real =
        common::ScreenUtils::realScreenWidth() > 0 ? common::ScreenUtils::realScreenWidth() : pic->width;
    // Fits the real screen width into the box less 16 units. With a box of 79.875 and a screen
    // 1080 wide this is 63.875 / 1080, about 0.059, times _sFactor. If the screen width is
    // unknown, the picture's own width is used instead.
    _shot->setScale(static_cast<float>((_previewW - 16) / real * _sFactor));
    _shotGroup->addChild(_shot);
    // The group's size changes with the picture, so both it and the preview content that centres
    // it are laid out again.
    _shotGroup->invalidate();
    _preview->cont()->invalidate();
    return true;
}

// Does nothing when no screenshot is held. The image goes to the pool while _shot still owns it,
// and the reference is dropped after that.
void UdFeedback::clearScreenShot() {
    if (!_shot) return;
    common::ImagePool::releaseImage(_shot.get());
    _shot.reset();
}

}  // namespace billiard
