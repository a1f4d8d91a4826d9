/*
 * Builds the flat game scene: a screen background, the table picture and the aiming guide, nested
 * in containers. The constructor makes empty containers, and init fills and links them, adding
 * background, table and guide in that order. A missing texture is logged and replaced by a plain
 * quad, so the scene is complete either way.
 */
#include "billiard/view/Gpu2DGameBg.h"

#include "billiard/utils/DebugMediator.h"
#include "billiard/view/fui/comp/game/AimsView.h"
#include "billiard/view/fui/scene/AbstractUiGame.h"
#include "common/fui/utils/A.h"
#include "common/utils/ScreenUtils.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"

namespace billiard {

using common::ScreenUtils;

Gpu2DGameBg::Gpu2DGameBg()
    : _innerRoot(std::make_shared<platform::Sprite>()),
      _bgCont(std::make_shared<platform::Sprite>()),
      _gameCont(std::make_shared<platform::Sprite>()),
      _tableCont(std::make_shared<platform::Sprite>()),
      _aimsCont(std::make_shared<platform::Sprite>()) {}

Gpu2DGameBg::~Gpu2DGameBg() = default;

void Gpu2DGameBg::init() {
    // A second call would build the pictures and the guide again on top of the first set.
    if (_inited) return;
    _inited = true;
    const float W = static_cast<float>(ScreenUtils::realScreenWidth());
    const float showH = static_cast<float>(ScreenUtils::showScreenHeight());
    const float F = static_cast<float>(ScreenUtils::scene3DFullScale());

    // The screen background, stretched over the usable screen.
    if (auto tex = common::A::getTexture(BG_TEXTURE)) {
        auto img = std::make_shared<platform::Image>(tex);
        img->setWidth(W);
        img->setHeight(showH);
        _bgPicture = img;
    } else {
        DebugMediator::error("Gpu2DGameBg: no texture " + std::string(BG_TEXTURE) +
                             "; a plain background instead");
        _bgPicture = std::make_shared<platform::Quad>(W, showH, 0x10202A);
    }
    _bgPicture->setPosition(0, 0);

    // The table picture at one picture pixel per table unit, its corner at table point (-30, -30).
    if (auto tex = common::A::getTexture(TABLE_TEXTURE)) {
        _tablePicture = std::make_shared<platform::Image>(tex);
    } else {
        DebugMediator::error("Gpu2DGameBg: no texture " + std::string(TABLE_TEXTURE) +
                             "; a plain table instead");
        // Has the picture's nominal size, so the scale and position below suit both cases.
        _tablePicture = std::make_shared<platform::Quad>(TABLE_PICTURE_W, TABLE_PICTURE_H, 0x1B7A3C);
    }
    // Dividing by F applies to size and offset alike: with F = 2 the picture is drawn at half
    // scale and its corner sits at half the skip distance.
    _tablePicture->setScale(1 / F);
    _tablePicture->setPosition(static_cast<float>(-TABLE_SKIP_X / F), static_cast<float>(-TABLE_SKIP_Y / F));
    // Read after the scale is set, from whichever picture was chosen.
    _tableWidth = _tablePicture->width();
    _tableHeight = _tablePicture->height();

    AbstractUiGame::setGameCont(*_gameCont);
    addChild(_innerRoot);
    _innerRoot->addChild(_bgCont);
    _bgCont->addChild(_bgPicture);
    _innerRoot->addChild(_gameCont);
    _gameCont->addChild(_tableCont);
    _tableCont->addChild(_tablePicture);
    _gameCont->addChild(_aimsCont);

    // The guide's markers flash on this layer's frames.
    AimsView::Env aimsEnv;
    // Without a stage the clock keeps its default in Env. As init runs once, adding this object to
    // a stage later does not change that choice.
    if (auto* st = stage()) aimsEnv.clock = &st->clock();
    aimsEnv.logError = [](const std::string& line) { DebugMediator::error(line); };
    _aimsView = std::make_shared<AimsView>(std::move(aimsEnv));
    _aimsCont->addChild(_aimsView);
}

}  // namespace billiard
