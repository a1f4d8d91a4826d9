/*
 * Gives one shared numbering to what travels in a frame's code byte and to the reasons kept after
 * a connection ends. The sign separates the two: frame codes fit 0 to 255, reasons are below zero,
 * so one int can carry either without a clash. The static tests combine the numbers with the
 * lists, which means a new code is acknowledged in both directions until it is put on an ignore
 * list.
 */
#pragma once

#include <vector>

namespace billiard {

// The codes of the match connection: server codes are odd, client codes even; 255 and the odd
// codes 61..79 are close notices; the negative codes are why a connection ended. The lists decide
// acknowledgement, queueing and what follows a close.
struct MessageCode {
    // ---- server to client
    static constexpr int S_START_GAME = 1;
    static constexpr int S_RETURN_ENTER_EXIST_GAME = 3;
    static constexpr int S_VF_ROOM_READY_INVITE = 5;
    static constexpr int S_REPLAY_READY = 7;
    static constexpr int S_ENTER_ROOM_READY = 9;
    static constexpr int S_KEEP_ALIVE = 11;
    static constexpr int S_WAIT_BALL_MOVE_FINISH = 13;
    // Listed in IGNORE_SEND_RESP, as its counterpart 8 is in IGNORE_WAIT_RESP; otherwise
    // acknowledgements would themselves be acknowledged without end.
    static constexpr int S_MSG_REVI_RESP = 15;
    static constexpr int S_START_COUNT_DOWN_AT_OPPO = 17;
    static constexpr int S_NEXT_ROUND = 21;
    static constexpr int S_HITTING_BALL = 23;
    static constexpr int S_GAME_OVER = 25;
    static constexpr int S_REPLAY_AT_GAME_OVER = 27;
    static constexpr int S_CHANGE_CUE = 29;
    // Despite its name this is not a close code for isCloseCode(), since 31 lies outside 61..79,
    // so it is acknowledged like an ordinary message.
    static constexpr int S_CLOSE_GAME_BY_LEAVE_ONE = 31;
    static constexpr int S_CHECK_CLIENT_ALIVE = 33;
    static constexpr int S_NEED_RE_SEND_DATA = 35;
    static constexpr int S_USE_AIM_TOOLS = 41;
    static constexpr int S_UPDATE_VELOCITY = 43;
    static constexpr int S_UPDATE_POWER = 45;
    static constexpr int S_UPDATE_GUIDE_POSITION = 47;
    static constexpr int S_UPDATE_GUIDE_POINT = 49;
    static constexpr int S_CHANGE_OVER_TIME = 51;
    static constexpr int S_SEND_CHAT = 53;
    static constexpr int S_CLOSE_EXIT_WAIT_ROOM = 63;
    static constexpr int S_CLOSE_RELEASE_ROOM_AT_GAMEOVER = 65;
    static constexpr int S_CLOSE_VF_CREATER_LEAVE = 67;
    // The largest value a code byte can hold. It lies outside the 61..79 range, so isCloseCode()
    // tests for it separately.
    static constexpr int S_DISCONNECT_BY_SERVER = 255;

    // ---- client to server
    static constexpr int R_VAILD_TOKEN = 0;
    static constexpr int R_EXIT_WAIT_ROOM = 2;
    static constexpr int R_SYNC_EXIST_ROOM = 4;
    static constexpr int R_KEEP_ALIVE = 6;
    static constexpr int R_MSG_REVI_RESP = 8;
    static constexpr int R_SYNC_NEXT_MSG = 10;
    static constexpr int R_HITTING_BALL = 22;
    static constexpr int R_BALL_MOVE_FINISH = 24;
    static constexpr int R_HITTING_BALL_WITH_COMPUTER = 26;
    static constexpr int R_REPLAY_AT_GAME_OVER = 28;
    static constexpr int R_MOVE_ERROR = 30;
    static constexpr int R_RECEIVE_HITTING_BALL_AND_MOVE_BALL = 32;
    static constexpr int R_CHANGE_CUE = 34;
    static constexpr int R_CLOSE_GAME_BY_LEAVE_ONE = 36;
    static constexpr int R_NEED_RE_SEND_DATA = 38;
    static constexpr int R_USE_AIM_TOOLS = 42;
    // A client code is not at a fixed distance from its server code: 44 goes with 43, but 22 goes
    // with 23 and 52 with 53. Use the constants instead of adding or subtracting one.
    static constexpr int R_UPDATE_VELOCITY = 44;
    static constexpr int R_UPDATE_POWER = 46;
    static constexpr int R_UPDATE_GUIDE_POSITION = 48;
    static constexpr int R_UPDATE_GUIDE_POINT = 50;
    static constexpr int R_SEND_CHAT = 52;

    // ---- why a connection ended (never a frame code)
    static constexpr int ERROR = -1;
    static constexpr int TIMEOUT = -3;
    static constexpr int CLOSE = -5;
    static constexpr int WRONG_DATA = -7;
    static constexpr int SECURITY_ERROR = -11;
    static constexpr int IO_ERROR = -13;
    static constexpr int CLIENT_CLOSE = -15;
    // Also the fallback of SocketUtils::readCloseErrCode() when a close notice brings no readable
    // error code.
    static constexpr int SERVER_SIDE_DICONNECT = -20;
    static constexpr int WRONG_TOKEN_DATA = -21;
    static constexpr int INVALID_TOKEN_DATA = -23;
    static constexpr int RETURN_VALID_TOKEN_INVALID = -25;
    static constexpr int CONNECT_AMF_SERVER_ERR = -27;
    static constexpr int WRONG_ROOM_TYPE = -29;
    static constexpr int ROOM_COLLECTION_NOT_ROOM = -31;
    static constexpr int ROOM_ALREADY_IN_PLAYING = -33;
    static constexpr int CAN_NOT_JOIN_THIS_ROOM = -35;
    // The negative constants from here on share the S_ prefix with the server codes above, so only
    // the sign tells them apart.
    static constexpr int S_CLOSE_NOT_IN_THIS_ROOM = -37;
    static constexpr int S_SYNC_ROOM_ERROR = -39;
    static constexpr int S_OPEN_VF_ROOM_FAIL = -41;
    static constexpr int S_MOVE_FINISH_UN_EQUALE = -43;
    static constexpr int S_DUPL_USER = -45;
    static constexpr int S_FORCE_RELEASE_TIMEOUT = -47;
    static constexpr int S_OPEN_VF_ROOM_FAIL_AT_SET_TOKEN = -49;
    static constexpr int S_TOKEN_DECRYPT_ERROR = -51;
    static constexpr int S_REMOVE_USER_FAIL = -53;
    static constexpr int S_SEND_RESP_TIME_OUT = -55;

    // ---- the code lists, in their stored order
    static const std::vector<int> IGN_ERROR_CODE;
    // The lists overlap: -37 and -55 stand both here and in RE_GET_TOKEN_MSG_CODE, so a match in
    // one does not rule out another.
    static const std::vector<int> CLEAR_ROOM_CODE_AT_255;
    static const std::vector<int> RE_GET_TOKEN_MSG_CODE;
    static const std::vector<int> RETURN_TO_LOBBY_MSG_CODE;
    static const std::vector<int> NEED_RE_SEND_ERR_MSG_CODES;
    static const std::vector<int> CLEAR_FULLNAME_MSG_CODE;
    static const std::vector<int> IGNORE_SEND_RESP;
    static const std::vector<int> IGNORE_WAIT_RESP;

    static bool contains(const std::vector<int>& list, int code);
    // 255 and the odd codes 61..79.
    static bool isCloseCode(int code);
    // A received server code the client answers with R_MSG_REVI_RESP.
    static bool needsAck(int serverCode);
    // A sent client code kept until the server acknowledges it.
    static bool waitsForAck(int clientCode);
};

}  // namespace billiard
