/*
 * Runs the dialog a player waits in after opening a room for a friend: it turns the invite into a
 * game request, fills in the code and the invitation text, and sends the share, copy or invite
 * notifications. setInvite comes first, since prepareShow takes the code from the request held in
 * _enterGameVo. prepareShow then builds _shareText, which onShare sends as it stands. Showing and
 * hiding the dialog add and remove the native click check on the share button.
 */
#include "billiard/view/dialog/StartGameVsFriendCreateMedaitor.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/model/AndroidShareVo.h"
#include "common/fui/utils/Gpu2DUtils.h"

namespace billiard {

using F = VarevedGameFacade;
using Edition = MatchDialogServices::Edition;

std::shared_ptr<StartGameVsFriendCreateMedaitor> StartGameVsFriendCreateMedaitor::medaitor() {
    return VarevedGameFacade::getInstance().kept<StartGameVsFriendCreateMedaitor>(NAME);
}

std::shared_ptr<StartGameVsFriendCreateMedaitor> StartGameVsFriendCreateMedaitor::create(
    MatchDialogServicesPtr services) {
    // setUp waits until a shared_ptr owns the object: viewInited takes weak_from_this, which would
    // be empty during construction.
    std::shared_ptr<StartGameVsFriendCreateMedaitor> m(new StartGameVsFriendCreateMedaitor(
        std::make_shared<UdStartGameVsFriendCreate>(), std::move(services)));
    VarevedGameFacade::getInstance().keep(NAME, m);
    m->setUp();
    return m;
}

// The base is initialised before _fcView, so it gets its own copy of view before the move empties
// the parameter.
StartGameVsFriendCreateMedaitor::StartGameVsFriendCreateMedaitor(
    std::shared_ptr<UdStartGameVsFriendCreate> view, MatchDialogServicesPtr services)
    : StartGameDialogMediator(NAME, VIEW_CLASS, view, std::move(services)), _fcView(std::move(view)) {}

void StartGameVsFriendCreateMedaitor::viewInited() {
    StartGameDialogMediator::viewInited();
    _fcView->entryTxt()->setText(S::vfEntryCodeTxt());
    _fcView->fitTexts();
    _fcView->sendBt()->setLabel(S::btInvite());
    const Edition e = svc().edition ? svc().edition() : Edition::Pc;
    _fcView->shareBt()->setLabel(e == Edition::Android ? S::btShare() : S::btCopy());
    // The listeners hold only a weak pointer. The mediator owns the view, so a strong capture
    // would form a cycle and keep both alive.
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    auto mine = [self] { return std::static_pointer_cast<StartGameVsFriendCreateMedaitor>(self.lock()); };
    _fcView->sendBt()->addEventListener(platform::UIControl::TRIGGERED, [mine](platform::DisplayEvent&) {
        if (auto s = mine()) s->onInvite();
    });
    // On the PC edition a copy must run inside a native click: the registry does it there.
    if (e != Edition::Pc) {
        _fcView->shareBt()->addEventListener(platform::UIControl::TRIGGERED, [mine](platform::DisplayEvent&) {
            if (auto s = mine()) s->onShare();
        });
    }
}

void StartGameVsFriendCreateMedaitor::setInvite(const Invite& invite) {
    EnterGameVo vo;
    vo.isLocalGame = false;
    std::optional<MatchDialogServices::Room> room;
    if (svc().onlineVsFriendRoom) room = svc().onlineVsFriendRoom();
    // The digit test keeps std::stoul from throwing, and six digits (at most 999999) fit in 32
    // bits. "123456" becomes 123456, while "12345" or "12a456" takes the error branch.
    const bool sixDigits = room && room->roomType.size() == 6 &&
                           room->roomType.find_first_not_of("0123456789") == std::string::npos;
    if (sixDigits) {
        vo = EnterGameVo::forRoom(static_cast<std::uint32_t>(std::stoul(room->roomType)), false, room->bet);
    } else {
        svc().error("StartGameVsFriendCreateMedaitor: the catalogue has no online vs-friend room");
    }
    // Set after the branch because forRoom replaces the whole request. Without a usable room the
    // dialog still gets its entry code.
    vo.entryCode = invite.entryCode;
    setData(vo);
    _vfRequestId = invite.vfRequestId;
}

void StartGameVsFriendCreateMedaitor::prepareShow() {
    StartGameDialogMediator::prepareShow();
    _inCloseing = false;
    const std::string& code = _enterGameVo.entryCode;
    // The link is the base address with the code appended. With no hook for the base, it is the
    // code alone.
    const std::string link = (svc().vsFriendOpenUrl ? svc().vsFriendOpenUrl() : std::string()) + code;
    _shareText =
        S::fillText("invitePlayGameTips", S::invitePlayGameTips(), {{"{val1}", code}, {"{val2}", link}});
    _fcView->codeTxt()->setText(code);
    _fcView->shareTxt()->setText(_shareText);
    platform::UIControl::validateTree(*_view);
}

void StartGameVsFriendCreateMedaitor::setIsShowTrue() {
    StartGameDialogMediator::setIsShowTrue();
    // Showing an already shown dialog must not register the click a second time.
    if (_nativeClick) return;
    std::weak_ptr<AbstractDialogMediator> self = weak_from_this();
    common::Gpu2DUtils::addCheckNativeStageMouseClick(
        SHARE_CLICK_KEY, _fcView->shareBt(), [self](const std::vector<std::any>&) {
            if (auto s = std::static_pointer_cast<StartGameVsFriendCreateMedaitor>(self.lock())) s->onShare();
        });
    _nativeClick = true;
}

void StartGameVsFriendCreateMedaitor::setIsShowFalse() {
    StartGameDialogMediator::setIsShowFalse();
    if (!_nativeClick) return;
    // The key has to be the one used when adding, as it is what ties the removal to that entry.
    common::Gpu2DUtils::remvoeCheckNativeStageMouseClick(SHARE_CLICK_KEY);
    _nativeClick = false;
}

void StartGameVsFriendCreateMedaitor::onShare() {
    const Edition e = svc().edition ? svc().edition() : Edition::Pc;
    if (e == Edition::Android) {
        send(F::START_ANDROID_SHARE, AndroidShareVo{S::androidShareTitleChalleng(), _shareText, nullptr});
    } else {
        send(F::COPY_TEXT_TO_CLIPBOARD, _shareText);
    }
}

void StartGameVsFriendCreateMedaitor::onInvite() {
    send(F::SEND_JOIN_VS_FRIEND_ROOM_INVITE_AT_FACEBOOK, _vfRequestId);
}

void StartGameVsFriendCreateMedaitor::exit() {
    // While connected, this only marks the dialog as closing and asks to leave the wait room. The
    // direct return to the lobby is for a lost connection.
    if (svc().connected()) {
        _inCloseing = true;
        if (svc().sendExitWaitRoom) svc().sendExitWaitRoom();
    } else {
        returnToLobby();
    }
}

}  // namespace billiard
