/*
 * Builds the start-game view in a content group that derived dialogs can reach, since the parts
 * are protected shared pointers. A derived constructor runs after this one, so it finds a finished
 * dialog and may move parts into another group. The sync line starts hidden and is added last,
 * which puts it over its neighbours.
 */
#include "billiard/view/fui/dialog/UdStartGame.h"

#include "billiard/utils/DebugMediator.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdStartGame::UdStartGame() {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    json c = {{"y", CONTENT_TOP}};
    _content = FUIUtils::genAnchorLayoutGroup(&c);
    _content->setWidth(WIDTH * f);

    // The callback captures nothing, so it stays valid however long the component keeps it.
    _startGameComp =
        std::make_shared<StartGameComp>([](const std::string& line) { DebugMediator::error(line); });
    _startGameComp->setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, 0, {}, {}, 0));
    _content->addChild(_startGameComp);

    json wc = {{"h", 0}, {"t", SPINNER_TOP}};
    _waitComp = WaitComp::getWaitMc(&wc);
    _content->addChild(_waitComp);

    json bet = {{"h", 0}, {"t", BET_TOP}};
    _betCoinVal = std::make_shared<UserValComp>(UserValComp::COIN, false, 0, 32, &bet);
    _content->addChild(_betCoinVal);

    json sl = {{"h", 0}, {"t", SYNC_TOP}};
    _syncLab = FUIUtils::genLabel(&sl, std::string(StyleNames::LABEL_RED_LARGE_CENTER));
    _syncLab->setVisible(false);
    _content->addChild(_syncLab);
    setContent(_content);
    // Uses this class's own size; a derived dialog with another height has to repeat the call.
    DialogFit::toScreen(*this, WIDTH, HEIGHT, f);
}

}  // namespace billiard
