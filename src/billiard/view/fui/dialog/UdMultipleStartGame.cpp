/*
 * Adds a rules box and a start button to the content group that UdStartGame provides. The three
 * texts stand in a column, so the height of one moves those below it, and fitRules shrinks them to
 * the box after they are filled. setBg switches between the two dialog heights and can be called
 * again at any time after construction.
 */
#include "billiard/view/fui/dialog/UdMultipleStartGame.h"

#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/dialog/DialogFit.h"
#include "common/fui/utils/FUIUtils.h"
#include "platform/ui/VerticalLayout.h"

namespace billiard {

using common::FUIUtils;
using nlohmann::json;

UdMultipleStartGame::UdMultipleStartGame() {
    json box = {{"h", 0}, {"t", RULES_TOP}};
    _box = std::make_unique<TextBgCont>(RULES_WIDTH, RULES_HEIGHT, &box);
    json col = {{"l", 12}, {"t", 8}};
    _column = FUIUtils::genVerticalLayoutGroup(&col, 6, "left");
    auto& column = _column;
    _rulesTitle = FUIUtils::genLabel(nullptr, std::string(StyleNames::LABEL_REGULAR_LEFT_BOLD));
    // The column starts 12 units in, so taking off 24 leaves 12 on the right as well: 470 - 24 =
    // 446.
    json rw = {{"wi", RULES_WIDTH - 24}};
    _rules = FUIUtils::genLabel(&rw, std::string(StyleNames::LABEL_ML_REGULAR_LEFT));
    json mw = {{"wi", RULES_WIDTH - 24}};
    _multiple = FUIUtils::genLabel(&mw, std::string(StyleNames::LABEL_ML_SMALL_LEFT));
    column->addChild(_rulesTitle);
    column->addChild(_rules);
    column->addChild(_multiple);
    _box->addView(column);
    _content->addChild(_box->view());

    json sb = {{"h", 0}, {"t", START_TOP}};
    _startBt = FUIUtils::genButton(&sb, 130, 42);
    _startBt->setName("startBt");
    _content->addChild(_startBt);
    // Comes last because setBg uses _startBt. The dialog starts out in its local form until a
    // caller says otherwise.
    setBg(true);
}

// The height limit is 220 - 14 = 206: 8 units of top inset and 6 left at the bottom. Only the
// rules and the table are passed as labels to adjust, not the title.
void UdMultipleStartGame::fitRules() {
    const float f = static_cast<float>(_sFactor);
    DialogFit::columnToBox(*_column, {_rules.get(), _multiple.get()}, (RULES_WIDTH - 24) * f,
                           (RULES_HEIGHT - 14) * f);
}

// The screen fit is repeated because it depends on the height just chosen. The box and the button
// keep their places, as the height differs only below them.
void UdMultipleStartGame::setBg(bool isLocal) {
    setBgWH(WIDTH, isLocal ? LOCAL_HEIGHT : ONLINE_HEIGHT);
    _startBt->setVisible(isLocal);
    DialogFit::toScreen(*this, WIDTH, isLocal ? LOCAL_HEIGHT : ONLINE_HEIGHT, static_cast<float>(_sFactor));
}

}  // namespace billiard
