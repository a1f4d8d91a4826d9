#include "billiard/controller/login/CommVoFailCommand.h"

#include <string>

#include "billiard/VarevedGameFacade.h"
#include "billiard/configs/CC.h"
#include "billiard/configs/S.h"
#include "billiard/model/ConfigProxy.h"
#include "billiard/model/ISocketProxy.h"
#include "billiard/model/game/AbstractGameDataProxy.h"
#include "billiard/utils/DebugMediator.h"
#include "billiard/view/MainMediator.h"
#include "billiard/view/dialog/DialogUtils.h"

namespace billiard {

namespace {

using F = VarevedGameFacade;

bool inGame(bool local) {
    auto* game = AbstractGameDataProxy::proxy();
    return MainMediator::inGameScene() && game && game->isLocalGame() == local;
}

// The PC edition's notice of a session that ended: OK and the close box both take the player on,
// playing without the server, from the lobby unless a local game is under way; a message
// without a way out would leave the window stuck.
void showPcNotice(const std::string& text, bool inLocalGame) {
    NoteVo notes;
    if (!inLocalGame)
        notes = NoteVo(F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY, {}, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY);
    DialogUtils::showSystemInfo(text, true, true, std::nullopt, false, std::nullopt, S::btOk(),
                                std::move(notes), true);
}

}  // namespace

void CommVoFailCommand::execute(const platform::mvc::Notification& note) {
    int code = 0;
    if (auto* v = note.bodyAs<int>()) {
        code = *v;
    } else if (auto* v32 = note.bodyAs<int32_t>()) {
        code = *v32;
    } else {
        DebugMediator::error("CommVoFailCommand without a code");
        return;
    }
    DebugMediator::info("CommVoFailCommand", code);
    auto* config = ConfigProxy::proxy();
    auto* socket = ISocketProxy::proxy();
    const bool online = inGame(false);
    if (code == CODE_DUPLICATE_LOGIN) {
        const bool local = inGame(true);
        if (online && socket) socket->disconnect();
        if (config) config->setIsLogin(false);
        sendNotification(F::GAME_OVER);
        sendNotification(F::UNSHOW_ALL_DIALOG);
        if (CC::IS_PC_VER()) {
            showPcNotice(S::duplLogin(), local);
        } else if (!local) {
            // "Back" logs in again; "Continue" plays on offline from the lobby
            DialogUtils::showSystemInfo(
                S::duplLoginMobile(), true, true, std::nullopt, false, S::btContinue(), S::btBack(),
                NoteVo(F::MOBILE_LOGIN, {}, F::CLOSE_ALL_DIALOG_AND_RETURN_LOBBY), true);
        }
        return;
    }
    if (code == CODE_MISS_SESSION) {
        if (CC::IS_PC_VER()) {
            if (socket) socket->disconnect();
            sendNotification(F::GAME_OVER);
            sendNotification(F::UNSHOW_ALL_DIALOG);
            showPcNotice(S::missSession(), inGame(true));
            return;
        }
        if (online) {
            if (socket) socket->disconnect();
            sendNotification(F::GAME_OVER);
            sendNotification(F::UNSHOW_ALL_DIALOG);
        }
        if (config) config->setIsLogin(false);
        sendNotification(F::MOBILE_LOGIN);
    }
}

}  // namespace billiard
