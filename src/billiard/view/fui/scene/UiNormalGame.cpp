#include "billiard/view/fui/scene/UiNormalGame.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "billiard/configs/S.h"
#include "billiard/view/fui/StyleNames.h"
#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/scene/SceneLayout.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/HorizontalLayout.h"

namespace billiard {

using common::FUIUtils;
using common::ScreenUtils;
using scenelayout::anchor;
using scenelayout::row;

UiNormalGame::UiNormalGame() : UiNormalGame(Env{}) {}

UiNormalGame::UiNormalGame(Env env) : AbstractUiGame(env.base) {
    setName("uiNormalGame");
    buildSeats(env);
    buildPowAndAngle();
    buildMultipleBox();
    buildOptionButtons();
    buildAimsAndChat(env);
    if (_mobile && ScreenUtils::screenType() == SCREEN_PAD_4_3) placeSeatsBesideTheBars();
    // On phones the side bars start below the seat panels.
    if (_mobile && !ScreenUtils::isPad()) setCueBarsTop(PHONE_BARS_TOP + PHONE_AIMS_ROW);
}

void UiNormalGame::buildSeats(const Env& env) {
    UserSeatInfo::Services svc = env.seats ? *env.seats : UserSeatInfo::Services::game();
    _seat1 = std::make_shared<UserSeatInfo>(1, svc);
    _seat2 = std::make_shared<UserSeatInfo>(2, svc);
    _seat1->setLayoutData(anchor(SEAT_MARGIN, SEAT_MARGIN));
    _seat2->setLayoutData(anchor({}, SEAT_MARGIN, SEAT_MARGIN));
    _centerLg->addChild(_seat1);
    _centerLg->addChild(_seat2);
}

namespace {

// How far a seat panel reaches towards the middle of the screen: its panel and its foul badge.
double seatReach(UserSeatInfo& seat) {
    double reach = 0;
    if (!seat.comps()) return reach;
    for (const char* part : {seat.position() == 1 ? "imgSeat1" : "imgSeat2", "imgFoul"})
        if (auto* o = seat.comps()->getDispObj(part)) {
            const platform::Rect2D b = o->getBounds(&seat);
            reach = std::max<double>(reach, seat.position() == 1 ? b.right() : seat.width() - b.x);
        }
    return reach;
}

}  // namespace

void UiNormalGame::placeSeatsBesideTheBars() {
    // The 4:3 pad has no room beside the centre column: the side bars run down the screen's
    // outer edges, where the seat panels would start. The panels move in past the bars and, as
    // far as the option buttons at the top centre need it, shrink.
    const double s = scenelayout::scale();
    const double inner = std::max(_cueCtr1->barView().width(), _cueCtr2->barView().width()) + SEAT_MARGIN * s;
    const double middle = PAD_OPTIONS_WIDTH * s;
    const double room = (centerColumn().width - middle) / 2 - inner - SEAT_MARGIN * s;
    const double natural = std::max(seatReach(*_seat1), seatReach(*_seat2));
    const double scale = natural > 0 && room > 0 ? std::min(1.0, room / natural) : 1.0;
    for (auto* seat : {_seat1.get(), _seat2.get()}) seat->setScale(static_cast<float>(scale));
    _seat1->setLayoutData(anchor(inner / s, SEAT_MARGIN));
    _seat2->setLayoutData(anchor({}, SEAT_MARGIN, inner / s));
}

void UiNormalGame::buildPowAndAngle() {
    placePowAndAngle(ScreenUtils::isPad() ? 0.95 : 0.56, anchor({}, 4, {}, {}, 0));
}

void UiNormalGame::buildMultipleBox() {
    nlohmann::json props = {{FUIUtils::HORIZONTAL_CENTER, 0},
                            {FUIUtils::TOP, ScreenUtils::isPad() ? 84 : 62}};
    TextBgCont box(MULTI_BOX_WIDTH, MULTI_BOX_HEIGHT, &props);
    auto line = row(6);
    auto caption = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_REGULAR_CENTER);
    caption->setText(S::tm_m());
    _mulitValLab = FUIUtils::genLabelWithStyleName(StyleNames::LABEL_LEFT_REGULAR_DIAMOND);
    _mulitValLab->setText("999");
    line->addChild(caption);
    line->addChild(_mulitValLab);
    line->setLayoutData(FUIUtils::genAnchorLayoutCenterData(0, 0));
    box.addView(line);
    _mulitSpr = box.view();
    _mulitSpr->setName("mulitSpr");
    _mulitSpr->setVisible(false);
    _centerLg->addChild(_mulitSpr);
}

void UiNormalGame::buildOptionButtons() {
    const double s = scenelayout::scale();
    const bool pad = ScreenUtils::isPad();
    const float k = makeOptionButtons();
    if (!_mobile) {
        // A row at the bottom right, over the free right end of the PC bar; the cue choice first.
        makeChoiceCueBt();
        _choiceCueBt->setScale(k);
        _optionButtonsGroup = row(6);
        _optionButtonsGroup->addChild(_choiceCueBt);
        _optionButtonsGroup->addChild(_muteBt);
        _optionButtonsGroup->addChild(_feedbackBt);
        _optionButtonsGroup->addChild(_closeBt);
        _optionButtonsGroup->setLayoutData(anchor({}, {}, 10, 3));
    } else if (pad) {
        // Centred at the top: mute on the left of the spin and power group, feedback and close
        // on its right.
        _optionButtonsGroup = std::make_shared<platform::LayoutGroup>();
        _optionButtonsGroup->setLayout(std::make_shared<platform::AnchorLayout>());
        _optionButtonsGroup->setSize(static_cast<float>(PAD_OPTIONS_WIDTH * s), static_cast<float>(56 * s));
        _muteBt->setLayoutData(anchor(0, {}, {}, {}, {}));
        auto right = row(6);
        right->addChild(_feedbackBt);
        right->addChild(_closeBt);
        right->setLayoutData(anchor({}, {}, 0));
        _optionButtonsGroup->addChild(_muteBt);
        _optionButtonsGroup->addChild(right);
        _optionButtonsGroup->setLayoutData(anchor({}, 8, {}, {}, 0));
    } else {
        // Phones: a row centred under the seat panels and their trays (the band between the
        // panels holds the spin and power group), over the short rail between the corner pockets.
        _optionButtonsGroup = row(2);
        _optionButtonsGroup->addChild(_muteBt);
        _optionButtonsGroup->addChild(_feedbackBt);
        _optionButtonsGroup->addChild(_closeBt);
        _optionButtonsGroup->setLayoutData(anchor({}, 80, {}, {}, 0));
    }
    _optionButtonsGroup->setName("optionButtonsGroup");
    _centerLg->addChild(_optionButtonsGroup);
}

void UiNormalGame::buildAimsAndChat(const Env& env) {
    const bool pad = ScreenUtils::isPad();
    // Off the table: on pads and the PC in the band under the seat panels, on phones (no room
    // beside the bars) at the top of the left bar, which starts lower.
    const double aimsY = _mobile ? (pad ? PAD_AIMS_TOP : PHONE_BARS_TOP) : PC_AIMS_TOP;
    placeAimTools(env.aims, _mobile && !pad ? 0 : 12, aimsY);
    // Right of the aim tools, wherever they had to go.
    const double s = scenelayout::scale();
    const double chatX = std::max(80.0, (_aimTools->x() + _aimTools->width()) / (s > 0 ? s : 1) + BAR_GAP);
    nlohmann::json chatProps = {{FUIUtils::X, chatX},
                                {FUIUtils::Y, aimsY},
                                {FUIUtils::SCALE_X, pad ? 1 : 0.8},
                                {FUIUtils::SCALE_Y, pad ? 1 : 0.8}};
    _chatBt = std::make_shared<ChatButton>(&chatProps);
    _chatBt->setName("chatBt");
    if (_mobile && !pad && _cueCtr2) {
        // Phones: right of the aim tools is the table's corner pocket; across from them, centred
        // over the top of the right bar's column, is free.
        const double k = s > 0 ? s : 1;
        const double fromMiddle = (centerColumn().width - _cueCtr2->barView().width()) / 2 / k;
        _chatBt->setLayoutData(anchor({}, PHONE_BARS_TOP, {}, {}, fromMiddle));
    }
    _centerLg->addChild(_chatBt);
}

}  // namespace billiard
