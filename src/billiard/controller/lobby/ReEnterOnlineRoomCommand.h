#pragma once

#include <cstdint>
#include <string>

#include "platform/mvc/Command.h"

namespace billiard {

// "RE_ENTER_ONLINE_ROOM" (a match name, or none): back into an unfinished online match by
// re-synchronising on the open connection, reconnecting with the kept token, or asking the lobby
// server for the room again.
class ReEnterOnlineRoomCommand : public platform::mvc::SimpleCommand {
  public:
    // Reason codes: the first field of the reason text.
    static constexpr int RE_ENTER_EXIST_TYPE_LOGIN_VOSUCCESS_COMMAND = 1;
    static constexpr int RE_ENTER_EXIST_TYPE_ENTER_ONLINE_ROOM_TIME_OUT = 2;
    static constexpr int RE_ENTER_EXIST_TYPE_APP_ACTIVATE = 3;
    static constexpr int RE_ENTER_EXIST_TYPE_onWaitSyncMsgComplete = 4;
    static constexpr int RE_ENTER_EXIST_TYPE_onCheckSendTimer = 5;
    static constexpr int RE_ENTER_EXIST_TYPE_nextMsgMustIsHit = 6;
    static constexpr int RE_ENTER_EXIST_TYPE_wrong_nextRound = 7;
    static constexpr int RE_ENTER_EXIST_TYPE_checkNextRoundVo_not_cont = 8;
    static constexpr int RE_ENTER_EXIST_TYPE_sendHitBall = 9;
    static constexpr int RE_ENTER_EXIST_TYPE_SOCKET_DISCONNECT = 10;
    static constexpr int RE_ENTER_EXIST_TYPE_addNextRoundVo = 11;
    // A kept token is tried again only this long after the match server's last room-ready.
    static constexpr int64_t RECONNECT_TOKEN_WINDOW_MS = 1700000;

    // Set by whoever raises a re-entry, just before "RE_ENTER_ONLINE_ROOM"; kept with the game's
    // facade for the run.
    struct Reason {
        std::string reEnterExistType;
        bool showStartGameDialog = false;
    };
    static Reason& reason();

    void execute(const platform::mvc::Notification& note) override;
};

}  // namespace billiard
