/*
 * Keeps key texts in one place so that code building a JSON body and code parsing it name the same
 * field. The texts are part of the wire format: changing a value breaks the exchange with a peer
 * that still uses the old one, while renaming a constant affects this program alone. The short
 * keys of the next-turn and result bodies are written out as literals in SocketUtils.cpp instead.
 */
#pragma once

namespace billiard {

// The keys of the match connection's JSON bodies.
struct SocketJson {
    static constexpr const char* JSON_SERVER_ADDR = "serverAddr";
    static constexpr const char* JSON_SERVER_PORT = "serverPort";
    static constexpr const char* JSON_ROOM_TYPE = "roomType";
    static constexpr const char* JSON_ROOM_FULLNAME = "fullname";
    static constexpr const char* JSON_USERS = "users";
    static constexpr const char* JSON_WIN_USER_ID = "winUserId";
    static constexpr const char* JSON_GAME_OVER_TYPE = "gameOverType";
    static constexpr const char* JSON_PLAY_TIME = "playTime";
    static constexpr const char* JSON_AIM_TOOLS = "aimTools";
    static constexpr const char* JSON_MULTIPLES = "multiples";
    static constexpr const char* JSON_COMBO_BALL = "comboBall";
    static constexpr const char* JSON_IP_ADDRS = "ipAddrs";
    static constexpr const char* JSON_OPER_DATAS = "operDatas";
    static constexpr const char* JSON_TASK_DATAS = "taskDatas";
    static constexpr const char* JSON_TOKEN = "token";
    static constexpr const char* JSON_VALUE = "value";
    static constexpr const char* JSON_USER_ID = "userId";
    // Read from the start-game data only when the text under vfRequestId is not empty.
    static constexpr const char* JSON_VF_ENTRY_CODE = "entryCode";
    static constexpr const char* JSON_VF_REQUEST_ID = "vfRequestId";
    static constexpr const char* JSON_USERNAME = "username";
    static constexpr const char* JSON_PIC_URL = "picUrl";
    static constexpr const char* JSON_COIN = "coin";
    static constexpr const char* JSON_DIAMONDS = "diamonds";
    static constexpr const char* JSON_USER_INFO = "userInfo";
    static constexpr const char* JSON_ROOM_INFO = "roomInfo";
    static constexpr const char* JSON_ROOM_OBJ = "roomObj";
    static constexpr const char* JSON_IS_ROBOT = "isRobot";
    // The key on the wire is just "rl"; a negative value under it is read as 0.
    static constexpr const char* JSON_ROBOT_LEVEL = "rl";
    static constexpr const char* JSON_TYPE = "type";
    // SocketUtils::readCloseErrCode() looks this up in the body of a close notice.
    static constexpr const char* JSON_ERR_CODE = "errCode";
    static constexpr const char* JSON_BALLS_SIDE = "ballsSide";
    static constexpr const char* JSON_NEED_RESP = "needResp";
    static constexpr const char* CHAT_VER = "chatVer";
    static constexpr const char* CUE_ID = "cueId";
    static constexpr const char* JSON_EXP = "exp";
    static constexpr const char* JSON_DATA = "data";
};

}  // namespace billiard
