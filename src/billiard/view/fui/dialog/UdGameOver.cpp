/*
 * Adds the players box, experience lines, speech bubble and wait cover to the three button rows
 * inherited from UdAbstractGameOver. Everything visible hangs in _root, while the cover and
 * spinner go into the inherited _disableCont. The vertical layout is kept apart in placeRows, so
 * that a derived, taller view can run it again with its own numbers after this constructor has
 * finished.
 */
#include "billiard/view/fui/dialog/UdGameOver.h"

#include "billiard/utils/DebugMediator.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/WaitComp.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/ImagePool.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdGameOver::UdGameOver() {
    setBgWH(WIDTH, HEIGHT);
    const float f = static_cast<float>(_sFactor);
    _root = FUIUtils::genAnchorLayoutGroup();
    _root->setWidth(WIDTH * f);

    // The component gets a callback for its messages, which sends each line to the error log.
    _startGameComp =
        std::make_shared<StartGameComp>([](const std::string& line) { DebugMediator::error(line); });
    _startGameComp->setScale(PLAYERS_SCALE);
    _startGameComp->setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, PLAYERS_TOP * f, {}, {}, 0));
    _root->addChild(_startGameComp);
    for (auto& row : {_row1, _row2, _row3}) _root->addChild(row);

    json el;
    // The two lines share the third row with its buttons and are added after what the row already
    // holds.
    _expLines = FUIUtils::genVerticalLayoutGroup(&el, 2, "left");
    _expAddTxt = FUIUtils::genLabel(nullptr, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _expAddTaskTxt = FUIUtils::genLabel(nullptr, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    _expLines->addChild(_expAddTxt);
    _expLines->addChild(_expAddTaskTxt);
    _row3->addChild(_expLines);

    // The opponent's answer, over the top right of the players.
    json cs = {{"r", 12}, {"t", PLAYERS_TOP - 6}};
    // Added to the root after the rows, and not touchable, so the bubble does not take touches
    // meant for what it overlaps.
    _chatSp = FUIUtils::genAnchorLayoutGroup(&cs);
    _chatSp->setName("chatSp");
    auto bubble = common::ImagePool::getImageByTextureName("btChatPaoUp0000");
    bubble->setScale(f);
    _chatSp->addChild(bubble);
    json cl = {{"h", 0}, {"v", -4}};
    _chatLable = FUIUtils::genLabel(&cl, std::string(StyleNames::LABEL_CENTER_REGULAR_DARK));
    _chatSp->addChild(_chatLable);
    _chatSp->setTouchable(false);
    _chatSp->setVisible(false);
    _root->addChild(_chatSp);
    setContent(_root);

    // One quad under two names: placeRows resizes it through _cover, while the inherited
    // _waitDisable points to the same object. It must exist before placeRows runs, which uses it
    // unchecked.
    _cover = std::make_shared<platform::Quad>(WIDTH * f, HEIGHT * f, 0x000000);
    _cover->setAlpha(0);  // invisible, yet it takes the touches
    _cover->setVisible(false);
    _disableCont->addChild(_cover);
    _waitDisable = _cover;
    _waitComp = WaitComp::getWaitMc();
    _waitComp->setVisible(false);
    _disableCont->addChild(_waitComp);
    placeRows(ROWS_TOP, HEIGHT);
    DialogFit::toScreen(*this, WIDTH, HEIGHT, f);
}

void UdGameOver::placeRows(float top, float dialogHeight) {
    const float f = static_cast<float>(_sFactor);
    const float rowStep = BUTTON_HEIGHT + 4;
    _row1->setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, top * f, {}, {}, 0));
    _row2->setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, (top + rowStep) * f, {}, {}, 0));
    _row3->setLayoutData(FUIUtils::genAnchorLayoutOtherData({}, (top + 2 * rowStep) * f, {}, {}, 0));
    _cover->setSize(WIDTH * f, dialogHeight * f);
    if (_waitComp) {
        const float side = _waitComp->width();
        _waitComp->setPosition((WIDTH * f - side) / 2, (dialogHeight * f - side) / 2);
    }
}

}  // namespace billiard
