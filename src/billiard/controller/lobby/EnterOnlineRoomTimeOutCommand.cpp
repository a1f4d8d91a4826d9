/*
 * Works out from the body what to retry, then offers it in a dialog. A VsFriendStartVo leads back
 * to the friend room, a text of 6 characters is a room type and one of 10 is a match name; other
 * bodies go straight to the lobby. The reason shared with ReEnterOnlineRoomCommand is filled in
 * before the dialog opens, because the retry may read it.
 */
#include "billiard/controller/lobby/EnterOnlineRoomTimeOutCommand.h"

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/S.h"
#include "billiard/controller/lobby/ReEnterOnlineRoomCommand.h"
#include "billiard/model/RoomsConfigProxy.h"
#include "billiard/model/data/client/VsFriendStartVo.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

namespace {
using F = VarevedGameFacade;
}

void EnterOnlineRoomTimeOutCommand::execute(const platform::mvc::Notification& note) {
    std::optional<VsFriendStartVo> friendRequest;
    if (auto* v = note.bodyAs<VsFriendStartVo>()) friendRequest = *v;
    if (auto* p = note.bodyAs<VsFriendStartVoPtr>(); p && *p) friendRequest = **p;
    const std::string* text = note.bodyAs<std::string>();
    if (!friendRequest && !text) {
        sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
        return;
    }
    std::string retryNote;
    std::any retryBody;
    if (friendRequest) {
        // The leading 2 is RE_ENTER_EXIST_TYPE_ENTER_ONLINE_ROOM_TIME_OUT; the text after the
        // comma describes the request that expired.
        ReEnterOnlineRoomCommand::reason().reEnterExistType =
            "2,[VsFriendStartVo useDiamonds=" + std::string(friendRequest->useDiamonds ? "true" : "false") +
            " payDiamonds=" + std::to_string(friendRequest->payDiamonds) +
            " entryCode=" + friendRequest->entryCode + "]";
        retryNote = F::RE_ENTER_VF_ROOM;
        retryBody = *friendRequest;
    } else {
        ReEnterOnlineRoomCommand::reason().reEnterExistType = "2," + *text;
        if (text->size() == 6) {
            auto* rooms = RoomsConfigProxy::proxy();
            // Looked up before the retry is offered, so the player gets no retry button for a room
            // that is not in the online list.
            RoomVoPtr room = rooms ? rooms->getOnlineRoomVoByRoomType(*text) : nullptr;
            if (!room) {
                sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
                return;
            }
            // Through the room entry again, so every entry check runs once more.
            retryNote = F::ENTER_GAME_BY_TYPE;
            retryBody = room;
        } else if (text->size() == 10) {
            // A match name begins with its room type, and the re-entry takes its first six
            // characters.
            retryNote = F::RE_ENTER_ONLINE_ROOM;
            retryBody = *text;
        } else {
            sendNotification(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
            return;
        }
    }
    // The start dialog is about to be closed with the others, so a re-entry has to open it again.
    ReEnterOnlineRoomCommand::reason().showStartGameDialog = true;
    // Must come before showSystemInfo, or it would close the retry dialog too.
    sendNotification(F::UNSHOW_ALL_DIALOG);
    // Retry on the OK button; Return, the corner close and the back key go to the lobby.
    DialogUtils::showSystemInfo(
        S::topTipsReEnterOnlineTimeOut(), true, true, std::nullopt, false, S::btReturn(), S::btRty(),
        NoteVo(retryNote, retryBody, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), true, false);
}

}  // namespace billiard
