/*
 * Builds a text box, a picture box and a button row at fixed heights, and swaps the shown picture
 * on request. The constructor leaves an empty group inside the picture box; setPicture() fills
 * that group later and shows or hides the box around it.
 */
#include "billiard/view/dialog/UdSharePanel.h"

#include <algorithm>

#include "billiard/view/fui/StyleNames.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "platform/display/Texture.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdSharePanel::UdSharePanel() {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    auto body = FUIUtils::genAnchorLayoutGroup();
    // The body is the panel less 60 for the title: 500 high. The text box spans 16 to 186, the
    // picture box 200 to 400 and the buttons 420 to 470, so changing one height means moving the
    // tops below it.
    body->setSize(static_cast<float>(WIDTH) * f, static_cast<float>(HEIGHT - 60) * f);

    json tb = {{"h", 0}, {"t", 16}};
    _textBg = std::make_unique<TextBgCont>(PICTURE_BOX_W, 170, &tb);
    json ml = {{"l", 10}, {"t", 8}};
    _messageLab = FUIUtils::genLabel(&ml, std::string(StyleNames::LABEL_ML_REGULAR_LEFT));
    _messageLab->setWordWrap(true);
    _messageLab->setWidth(static_cast<float>(PICTURE_BOX_W - 20) * f);
    _textBg->addView(_messageLab);
    body->addChild(_textBg->view());

    json pb = {{"h", 0}, {"t", 200}};
    _pictureBox = std::make_unique<TextBgCont>(PICTURE_BOX_W, PICTURE_BOX_H, &pb);
    json pg = {{"h", 0}, {"v", 0}};
    _pictureGroup = FUIUtils::genLayoutGroup(&pg);
    _pictureBox->addView(_pictureGroup);
    body->addChild(_pictureBox->view());

    json row = {{"h", 0}, {"t", 420}};
    auto buttons = FUIUtils::genHorizontalLayoutGroup(&row, 30);
    _copyBt = FUIUtils::genButton(nullptr, 140, 50);
    _copyBt->setName("copyBt");
    json ex;
    _exit1Bt = FUIUtils::genButton(&ex, 140, 50, true);
    _exit1Bt->setName("exit1Bt");
    buttons->addChild(_copyBt);
    buttons->addChild(_exit1Bt);
    body->addChild(buttons);
    setContent(body);
}

// The old picture goes first, even when the new one is null or empty; a false result therefore
// also means that no picture is left.
bool UdSharePanel::setPicture(const platform::PixelImage* pic) {
    if (_picture) {
        // The pool needs the image while it still exists, so this comes before reset().
        common::ImagePool::releaseImage(_picture.get());
        _picture.reset();
    }
    _pictureBox->view()->setVisible(pic != nullptr && !pic->empty());
    if (!pic || pic->empty()) return false;
    auto tex = std::make_shared<platform::Texture>(pic->toTextureSource());
    _picture = std::make_shared<platform::Image>(tex);
    // The smaller ratio makes both sides fit with 8 units free around them. A 1000 x 500 picture
    // gives min(0.424, 0.368) = 0.368 and shows as 368 x 184; a small picture is enlarged the same
    // way.
    const double scale = std::min((PICTURE_BOX_W - 16) / pic->width, (PICTURE_BOX_H - 16) / pic->height);
    _picture->setScale(static_cast<float>(scale * _sFactor));
    _pictureGroup->addChild(_picture);
    _pictureGroup->invalidate();
    _pictureBox->cont()->invalidate();
    return true;
}

}  // namespace billiard
