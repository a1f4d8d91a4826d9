/*
 * Runs one player's seat panel: name and photo, foul count, a tray of balls, the turn clock and a
 * chat bubble. The constructor picks the layout by seat and looks the controls up once; a layout
 * may lack some, so later code allows for null pointers. Timers, tweens, ball icons, game state
 * and pop-ups come through the services, whose function entries may be unset. The clock runs from
 * showCountDown() through onTick() to zero, and a bubble from showChatMsg() through its fades to
 * closeBubble().
 */
#include "billiard/view/fui/comp/game/UserSeatInfo.h"

#include <cmath>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/TC.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/model/player/PlayerProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/utils/display/PlainText.h"
#include "billiard/utils/display/UserInfoHelper.h"
#include "billiard/view/fui/ScreenDialogHooks.h"
#include "billiard/view/fui/comp/game/Ball2DViewPool.h"
#include "common/fui/utils/A.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/fui/utils/FuiTrace.h"
#include "common/fui/utils/Gpu2DUtils.h"
#include "common/fui/utils/ImagePool.h"
#include "common/fui/utils/TweenUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/core/MainLoop.h"
#include "platform/display/Stage.h"
#include "platform/display/Touch.h"
#include "platform/tween/Tween.h"
#include "platform/ui/PopUpManager.h"

namespace billiard {

using common::FUIUtils;
using platform::DisplayContainer;

// The entries look their proxies up at each call instead of keeping them, so a seat stays usable
// when a game starts or ends after it was made. Without a game isLocalVsFriend gives false and
// setOnlineGameCountDown does nothing.
UserSeatInfo::Services UserSeatInfo::Services::game() {
    Services s;
    s.timers = &platform::MainLoop::instance().timers();
    s.juggler = &common::TweenUtils::juggler();
    s.balls = &Ball2DViewPool::shared();
    s.gameInProgress = [] { return AbstractGameDataProxy::proxy() != nullptr; };
    s.isLocalVsFriend = [] {
        auto* game = AbstractGameDataProxy::proxy();
        return game && game->isLocalVsFriend();
    };
    s.setOnlineGameCountDown = [](std::uint32_t seconds) {
        if (auto* game = AbstractGameDataProxy::proxy()) game->setOnlineGameCountDown(seconds);
    };
    s.showUserDetail = [](const UserInfoVoPtr& record) {
        auto* player = PlayerProxy::proxy();
        const bool own = player && player->self() && record && player->self()->userId == record->userId;
        if (auto& show = ScreenDialogHooks::of(VarevedGameFacade::getInstance()).showUserDetail)
            show(record, own, false);
    };
    s.popUps = []() -> platform::PopUpManager* {
        auto& popUps = ScreenDialogHooks::of(VarevedGameFacade::getInstance()).popUps;
        return popUps ? popUps() : nullptr;
    };
    s.logError = [](const std::string& line) { DebugMediator::error(line); };
    return s;
}

UserSeatInfo::UserSeatInfo(int position) : UserSeatInfo(position, Services::game()) {}

UserSeatInfo::UserSeatInfo(int position, Services services)
    : _position(position), _isSeat1(position == 1), _svc(std::move(services)) {
    // Only these three get defaults, because the code uses them without a check. SeatQiao below is
    // given the juggler, so this must come first.
    if (!_svc.timers) _svc.timers = &platform::MainLoop::instance().timers();
    if (!_svc.juggler) _svc.juggler = &common::TweenUtils::juggler();
    if (!_svc.balls) _svc.balls = &Ball2DViewPool::shared();
    setName(_isSeat1 ? "seat1" : "seat2");
    _bubbleDirection = _isSeat1 ? "right" : "left";

    const std::string layout = _isSeat1 ? "UserSeat1" : "UserSeat2";
    _sprite = std::dynamic_pointer_cast<DisplayContainer>(common::A::getUISprite(layout));
    if (!_sprite) {
        error("UserSeatInfo: no layout " + layout + ", the seat panel stays empty");
        _sprite = std::make_shared<platform::Sprite>();
    }
    addChild(_sprite);
    _comps = FUIUtils::getUiKitComps(_sprite);

    _defPic = _comps->getDispCont("grpDefPic");
    _userPic = _comps->getDispCont("grpUserPic");
    _userPhoto = _comps->getDispCont("grpUserPhoto");
    if (_defPic) _defPic->addChild(common::ImagePool::getImageByTextureName("imgPicDefault0000"));
    if (_userPic) {
        _userPic->setMask(common::ImagePool::getImageByTextureName("imgPicMask0000"));
        _userPic->addEventListener(platform::DisplayEvent::TOUCH,
                                   [this](platform::DisplayEvent& e) { onPictureTouch(e); });
    }

    _labUsername = _comps->getLab("labUsername");
    _labUserLvl = _comps->getLab("labUserLvl");
    _labFoulCount = _comps->getLab("labFoulCount");
    _labCountDown = _comps->getLab("labCountDown");
    _grpCountDown = _comps->getDispCont("grpCountDown");
    _grpUserLvl = _comps->getDispCont("grpUserLvl");
    _grpQiao = _comps->getDispCont("grpQiao");
    _ballCtr = _comps->getDispCont("grpBallCtr");
    _chatPosi = _comps->getDispCont("grpChatPosi");
    if (_grpQiao) _grpQiao->setTouchable(false);
    if (_grpUserLvl) _grpUserLvl->setTouchable(false);
    if (_ballCtr) _ballCtr->setTouchable(false);

    if (_grpCountDown) _grpCountDown->setVisible(false);
    _qiao = std::make_shared<SeatQiao>(position, _svc.juggler);
    _qiao->hideQiao();
    if (_grpQiao) _grpQiao->addChild(_qiao);
    if (_labFoulCount) _labFoulCount->setText("0");
    if (_labCountDown) _labCountDown->setText("00");

    nlohmann::json chat = {{FUIUtils::HORIZONTAL_CENTER, 0}, {FUIUtils::TOP, 0}};
    _chatLab = FUIUtils::genLabelWithStyleName("LABEL_CENTER_REGULAR_DARK", &chat);
}

// The tick and the bubble's callbacks hold this, and the bubble may hang in a layer outside this
// panel, so they have to be ended here.
UserSeatInfo::~UserSeatInfo() {
    stopTimer();
    closeBubble();
    for (auto& icon : _tray) _svc.juggler->removeTweens(icon.get());
}

void UserSeatInfo::error(const std::string& line) const {
    if (_svc.logError) {
        _svc.logError(line);
    } else {
        common::FuiTrace::trace(line);
    }
}

// Gives a label even when the layout has none: a spare one is made on first use, kept, and not
// added to the display, so writing to it shows nothing.
platform::Label* UserSeatInfo::usernameLab() {
    if (_labUsername) return _labUsername;
    if (!_hiddenName) {
        nlohmann::json p = {{FUIUtils::WIDTH, HIDDEN_NAME_WIDTH}};
        _hiddenName = FUIUtils::genLabelWithStyleName(
            _isSeat1 ? "LABEL_SEAT_USERNAME_LEFT" : "LABEL_SEAT_USERNAME_RIGHT", &p);
    }
    return _hiddenName.get();
}

platform::Label* UserSeatInfo::lvlLab() {
    if (_labUserLvl) return _labUserLvl;
    if (!_hiddenLvl) _hiddenLvl = FUIUtils::genLabelWithStyleName("LABEL_CENTER_TINY");
    return _hiddenLvl.get();
}

void UserSeatInfo::initUserInfo(const UserInfoVoPtr& record) {
    _userInfo = record;
    UserInfoHelper::showUserinfoWithPhoto(record, *this);
}

// A tap opens the details only with a user set, a game in progress and isLocalVsFriend not true.
// An unset gameInProgress counts as no game, while an unset isLocalVsFriend counts as false.
void UserSeatInfo::onPictureTouch(platform::DisplayEvent& e) {
    auto* touch = dynamic_cast<platform::TouchEvent*>(&e);
    if (!touch || !common::Gpu2DUtils::checkMouseClick(*touch, _userPic)) return;
    if (!_userInfo) return;
    if (!_svc.gameInProgress || !_svc.gameInProgress()) return;
    if (_svc.isLocalVsFriend && _svc.isLocalVsFriend()) return;
    if (_svc.showUserDetail) _svc.showUserDetail(_userInfo);
}

void UserSeatInfo::updateFoul(const std::vector<int>& list) {
    _foulList = list;
    if (_labFoulCount) _labFoulCount->setText(std::to_string(_foulList.size()));
}

// ------------------------------------------------------------------ tray

void UserSeatInfo::addBall(const BallData& ball, bool provisional) {
    // Numbers 1 to 15 are taken, each once: 0, 16 or a repeated number is logged and changes
    // nothing.
    const int number = ball.number();
    if (number < 1 || number > 15) {
        error("UserSeatInfo: ball " + std::to_string(number) + " cannot lie in a tray, ignored");
        return;
    }
    for (const auto& icon : _tray) {
        if (icon->number() == number) {
            error("UserSeatInfo: ball " + std::to_string(number) + " is already in the tray, ignored");
            return;
        }
    }
    _lastProvisional = provisional;
    if (_tray.size() >= static_cast<size_t>(MAX_TRAY_BALLS) || !_ballCtr) return;
    auto icon = _svc.balls->get(number, Ball2DView::NUMBERED);
    // The place follows from the balls already there: with a radius of 10 the first lies at 0 and
    // the third at 2 x 2 x 10 = 40.
    icon->setPosition(static_cast<float>(_tray.size()) * 2.f * static_cast<float>(icon->radius()), 0);
    icon->setScale(0.01f);
    _ballCtr->addChild(icon);
    _tray.push_back(icon);
    // The alpha belongs to the whole tray: one provisional ball dims the others too, and the next
    // confirmed one brings them all back to full.
    _ballCtr->setAlpha(provisional ? PROVISIONAL_ALPHA : 1.f);
    _svc.juggler->removeTweens(icon.get());
    _svc.juggler->add(std::make_shared<platform::Tween>(icon.get(), TRAY_GROW_SEC, platform::Ease::BackOut))
        ->animate("scale", 1);
}

// Goes by the last addition alone: if that was provisional the whole tray is emptied, earlier
// balls included.
void UserSeatInfo::clearTempBalls() {
    if (_lastProvisional && !_tray.empty()) emptyTray();
}

void UserSeatInfo::emptyTray() {
    for (auto it = _tray.rbegin(); it != _tray.rend(); ++it) {
        // An icon may go back while still growing. Its tween is stopped and its scale set to 1
        // first, or the pool could hand out a small icon that an old tween goes on changing.
        _svc.juggler->removeTweens(it->get());
        (*it)->setScale(1);
        _svc.balls->release(*it);
    }
    _tray.clear();
    if (_ballCtr) _ballCtr->removeChildren();
}

void UserSeatInfo::clear() {
    hideCountDownSp();
    emptyTray();
    _foulList.clear();
    if (_labFoulCount) _labFoulCount->setText("0");
}

// ------------------------------------------------------------------ turn clock

std::string UserSeatInfo::clockText(std::uint32_t seconds) {
    return seconds >= 10 ? std::to_string(seconds) : "0" + std::to_string(seconds);
}

bool UserSeatInfo::countDownRunning() const {
    return _timer != 0 && _svc.timers->isActive(_timer);
}

// Stops a running interval first; two of them would count the seconds down at double speed.
void UserSeatInfo::startTimer() {
    stopTimer();
    _timer = _svc.timers->setInterval(CLOCK_TICK_MS, [this] { onTick(); });
}

void UserSeatInfo::stopTimer() {
    if (_timer) _svc.timers->cancel(_timer);
    _timer = 0;
}

// Zero is stored but starts nothing. Seat 1 counts at once and tells the game the seconds; for the
// other seat the value is only shown, and startShowOppoCountDown() later counts from it.
void UserSeatInfo::showCountDown(std::uint32_t seconds) {
    _countDown = seconds;
    if (_countDown == 0) return;
    if (_labCountDown) _labCountDown->setText(clockText(_countDown));
    if (_grpCountDown) _grpCountDown->setVisible(true);
    // The opponent's clock waits for its start signal.
    if (!_isSeat1) return;
    if (_svc.setOnlineGameCountDown) _svc.setOnlineGameCountDown(_countDown);
    startTimer();
}

void UserSeatInfo::startShowOppoCountDown() {
    if (_countDown > 0) startTimer();
}

void UserSeatInfo::hideCountDownSp() {
    stopTimer();
    if (_grpCountDown) _grpCountDown->setVisible(false);
}

// From 3 the ticks show 02, 01 and 00, and the one that shows 00 stops the timer. The test before
// counting keeps the unsigned value from wrapping. The clock stays on screen at 00 until
// hideCountDownSp().
void UserSeatInfo::onTick() {
    if (_countDown > 0) --_countDown;
    if (_svc.gameInProgress && _svc.gameInProgress() && _svc.setOnlineGameCountDown)
        _svc.setOnlineGameCountDown(_countDown);
    if (_labCountDown) _labCountDown->setText(clockText(_countDown));
    if (_countDown == 0) stopTimer();
}

// ------------------------------------------------------------------ chat bubble

double UserSeatInfo::chatDuration(double value, double fallback) {
    // 0 is accepted; a negative value, NaN, infinity or 3600 and above gives the fallback.
    return std::isfinite(value) && value >= 0 && value < 3600 ? value : fallback;
}

// The fades hold a plain pointer to the bubble, so they must go before it does. _chatLab is taken
// out because the next bubble uses it again. Calling this with no bubble open is allowed.
void UserSeatInfo::closeBubble() {
    for (auto* t : {&_fadeIn, &_fadeOutDelay, &_fadeOut}) {
        if (*t) _svc.juggler->remove(*t);
        *t = nullptr;
    }
    if (!_bubble) return;
    _chatLab->removeFromParent();
    if (!_bubbleOwner || !_bubbleOwner->removePopUp(_bubble.get())) _bubble->removeFromParent();
    _bubble = nullptr;
    _bubbleOwner = nullptr;
}

void UserSeatInfo::showChatMsg(const std::string& text) {
    _chatLab->validate();
    _chatLab->setText(
        PlainText::fit(text, _chatLab->currentFormat(), static_cast<float>(CHAT_WIDTH * FUIUtils::factor())));
    closeBubble();

    _bubble = std::make_shared<platform::Callout>();
    _bubble->setName("chatBubble");
    // The arrow is on the side facing the origin: seat 1's bubble lies to its right.
    _bubble->arrowPosition = _isSeat1 ? "left" : "right";
    _bubble->setContent(_chatLab);
    _bubble->setTouchable(false);
    _bubble->setAlpha(0);
    placeBubble();

    const double showDur = chatDuration(TC::CHAT_SP_SHOW_DUR(), 0.3);
    const double stayDur = chatDuration(TC::CHAT_SP_SHOWING_DUR(), 5);
    const double hideDur = chatDuration(TC::CHAT_SP_HIDE_DUR(), 0.5);
    // A time differs from its setting exactly when the fallback was used; NaN compares unequal to
    // everything, so it is reported too.
    if (showDur != TC::CHAT_SP_SHOW_DUR() || stayDur != TC::CHAT_SP_SHOWING_DUR() ||
        hideDur != TC::CHAT_SP_HIDE_DUR())
        error("UserSeatInfo: chat bubble times out of range, the defaults are used");

    platform::Callout* bubble = _bubble.get();
    _fadeIn = _svc.juggler->add(std::make_shared<platform::Tween>(bubble, showDur, platform::Ease::Linear));
    _fadeIn->animate("alpha", 1).onComplete([this] { _fadeIn = nullptr; });
    // The stay is counted from the opening, not from the end of the fade-in: with 0.3, 5 and 0.5
    // the bubble starts to fade at 5 s and is gone at about 5.5 s. If the stay is shorter than the
    // fade-in, the fade-in is removed so that two tweens do not pull the alpha both ways.
    _fadeOutDelay = _svc.juggler->delayedCall(stayDur, [this, bubble, hideDur] {
        _fadeOutDelay = nullptr;
        if (_fadeIn) _svc.juggler->remove(_fadeIn);
        _fadeIn = nullptr;
        _fadeOut =
            _svc.juggler->add(std::make_shared<platform::Tween>(bubble, hideDur, platform::Ease::Linear));
        _fadeOut->animate("alpha", 0).onComplete([this] {
            // Cleared first, so closeBubble() does not remove the tween whose callback is running.
            _fadeOut = nullptr;
            closeBubble();
        });
    });
}

// Prefers the pop-up layer, then the root of the display tree, then this panel. _bubbleOwner is
// set only in the first case, which tells closeBubble() how to take the bubble off.
void UserSeatInfo::placeBubble() {
    platform::PopUpManager* popUps = _svc.popUps ? _svc.popUps() : nullptr;
    DisplayContainer* layer = popUps ? popUps->root() : nullptr;
    if (layer) {
        popUps->addPopUp(_bubble, false, false);
        _bubbleOwner = popUps;
    } else {
        layer = dynamic_cast<DisplayContainer*>(root());
        if (!layer) layer = this;
        layer->addChild(_bubble);
    }
    float screenW = static_cast<float>(common::ScreenUtils::realScreenWidth());
    float screenH = static_cast<float>(common::ScreenUtils::realScreenHeight());
    // The size comes from the pop-up manager if it has one, then from the stage, and only then
    // from the real screen.
    if (popUps && popUps->screenWidth() > 0) {
        screenW = popUps->screenWidth();
        screenH = popUps->screenHeight();
    } else if (auto* st = stage()) {
        screenW = st->stageWidth();
        screenH = st->stageHeight();
    }
    DisplayContainer* origin = _chatPosi ? _chatPosi : this;
    // Bubbles laid over the panel's own tree are placed in that tree's coordinates.
    platform::Rect2D at = origin->getBounds(layer);
    _bubble->placeAt(at, screenW, screenH);
}

}  // namespace billiard
