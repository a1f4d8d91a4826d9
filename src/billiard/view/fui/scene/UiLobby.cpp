#include "billiard/view/fui/scene/UiLobby.h"

#include <algorithm>
#include <optional>

#include "billiard/view/fui/scene/SceneLayout.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/ui/AnchorLayout.h"

namespace billiard {

using common::FUIUtils;
using common::ScreenUtils;

namespace {
// Offsets in design units. Pads: logo and player box over the list, the main buttons along the
// bottom left. Phones (portrait): the option buttons under the logo, the main buttons centred
// along the bottom. The bottom offsets count from the top of the advert banner.
struct Metrics {
    float awardRight, awardGap;
    float logoLeft, logoTop, logoScale;
    float infoRight, infoTop;
    float listTop;
    float buttonsLeft, buttonsTop, buttonsBottom, buttonsScale;
    float optionsLeft, optionsRight, optionsTop;
};
constexpr float PAD_OPTIONS_BOTTOM = 12;
constexpr float LIST_GAP = 6;
constexpr float NONE = -1;
constexpr Metrics PAD{14, 4, 18, 56, 1.3f, 14, 96, 200, 18, NONE, 10, 1, NONE, 18, NONE};
constexpr Metrics PHONE{8, 4, 8, 52, 0.913f, 8, 86, 178, NONE, NONE, 8, 1.3f, 10, NONE, 114};

std::optional<double> opt(float v, float f) {
    return v == NONE ? std::nullopt : std::optional<double>(v * f);
}
}  // namespace

UiLobby::UiLobby(RoomList::Rooms rooms, LobbyServicesPtr services) : _services(std::move(services)) {
    if (!_services) _services = std::make_shared<LobbyServices>();
    setName("UiLobby");
    const bool pad = ScreenUtils::isPad();
    const Metrics& m = pad ? PAD : PHONE;
    const float f = static_cast<float>(FUIUtils::factor());
    const float screenW = static_cast<float>(ScreenUtils::realScreenWidth());
    // The shown height may run past a phone's real one (a screen shorter than 16:9); the lobby
    // stays on the screen.
    const float screenH =
        static_cast<float>(std::min(ScreenUtils::showScreenHeight(), ScreenUtils::realScreenHeight()));
    // Nothing but the banner can be tapped where it lies.
    const float band = static_cast<float>(scenelayout::bannerHeight());
    auto fromBottom = [&](float v) { return v == NONE ? std::nullopt : std::optional<double>(band + v * f); };
    float columnW = static_cast<float>(ScreenUtils::gpu2d43Width());
    if (columnW <= 0 || columnW > screenW) columnW = screenW;

    _bg = FUIUtils::genImage("bgLobby");
    _bg->setWidth(screenW);
    _bg->setHeight(screenH);
    addChild(_bg);

    _coinVal = std::make_shared<CoinsVal>(_services);
    _coinVal->setBgWidth(screenW);
    platform::UIControl::validateTree(*_coinVal);
    addChild(_coinVal);

    _full = FUIUtils::genAnchorLayoutGroup();
    _full->setName("grpFull");
    _full->setSize(screenW, screenH);
    addChild(_full);

    _awardInfo = std::make_shared<AwardInfo>(_services);
    _awardInfo->setLayoutData(FUIUtils::genAnchorLayoutOtherData(
        std::nullopt, _coinVal->height() + m.awardGap * f, m.awardRight * f));
    _full->addChild(_awardInfo);

    _column = FUIUtils::genAnchorLayoutGroup();
    _column->setName("grpColumn");
    _column->setSize(columnW, screenH);
    _column->setLayoutData(FUIUtils::genAnchorLayoutCenterData(0, 0));
    _full->addChild(_column);

    _roomList = std::make_shared<RoomList>(std::move(rooms), _services);
    _roomList->setLayoutData(
        FUIUtils::genAnchorLayoutOtherData(std::nullopt, m.listTop * f, std::nullopt, std::nullopt, 0));
    _column->addChild(_roomList);

    _userInfo = std::make_shared<Userinfo>(_services);
    _userInfo->setLayoutData(
        FUIUtils::genAnchorLayoutOtherData(std::nullopt, m.infoTop * f, m.infoRight * f));
    _column->addChild(_userInfo);

    _logo = FUIUtils::genImageInLayoutGroup("imgLogo", nullptr);
    _logo->setName("grpLogo");
    _logo->setScale(m.logoScale * f);
    _logo->setLayoutData(FUIUtils::genAnchorLayoutOtherData(m.logoLeft * f, m.logoTop * f));
    _column->addChild(_logo);

    _mainButtons = std::make_shared<MainButtons>(!pad, _services);
    _mainButtons->setScale(m.buttonsScale);
    _mainButtons->setLayoutData(FUIUtils::genAnchorLayoutOtherData(
        opt(m.buttonsLeft, f), opt(m.buttonsTop, f), std::nullopt, fromBottom(m.buttonsBottom),
        pad ? std::nullopt : std::optional<double>(0)));
    _column->addChild(_mainButtons);

    _options = std::make_shared<MainOptionsButton>(_services);
    _options->setScale(m.buttonsScale);
    _options->setLayoutData(FUIUtils::genAnchorLayoutOtherData(
        opt(m.optionsLeft, f), opt(m.optionsTop, f), opt(m.optionsRight, f),
        pad ? fromBottom(PAD_OPTIONS_BOTTOM) : std::nullopt));
    _column->addChild(_options);

    platform::UIControl::validateTree(*this);
    fitRoomListAboveTheButtons();
}

void UiLobby::fitRoomListAboveTheButtons() {
    // With the bottom row lifted over the banner the tiles may reach down to it: the list shrinks
    // to end a gap above the highest bottom control.
    const float f = static_cast<float>(FUIUtils::factor());
    float limit = _mainButtons->y();
    if (ScreenUtils::isPad()) limit = std::min(limit, _options->y());
    limit -= LIST_GAP * f;
    const float top = _roomList->y(), h = _roomList->height();
    if (h <= 0 || top + h <= limit || limit <= top) return;
    _roomList->setScale(_roomList->scaleX() * (limit - top) / h);
    platform::UIControl::validateTree(*this);
}

UiLobby::~UiLobby() = default;

void UiLobby::showAddDiamondsBt(bool visible) {
    if (auto* b = _coinVal->btAddDiamond()) b->setVisible(visible);
}

}  // namespace billiard
