/*
 * Defines the code lists and the tests that sort a code by how it is acknowledged. Incoming codes
 * go through needsAck() and outgoing ones through waitsForAck(), both by exclusion: a code on
 * neither the matching list nor, for incoming ones, among the close codes counts as acknowledged.
 * The lists are built at program start, so static initialisers in other source files must not rely
 * on them.
 */
#include "billiard/model/socket/wire/MessageCode.h"

#include <algorithm>

namespace billiard {

const std::vector<int> MessageCode::IGN_ERROR_CODE{};
const std::vector<int> MessageCode::CLEAR_ROOM_CODE_AT_255{-37, -43, -41, -29, -45, -33, -35,
                                                           -39, -47, -49, -51, -53, -55};
const std::vector<int> MessageCode::RE_GET_TOKEN_MSG_CODE{-21, -23, -25, -27, -55, -7, -37};
const std::vector<int> MessageCode::RETURN_TO_LOBBY_MSG_CODE{-29, -45, -31, -33, -35, -39,
                                                             -41, -47, -49, -51, -53};
const std::vector<int> MessageCode::NEED_RE_SEND_ERR_MSG_CODES{1, 3, 21, 23, 25};
const std::vector<int> MessageCode::CLEAR_FULLNAME_MSG_CODE{65, 67};
const std::vector<int> MessageCode::IGNORE_SEND_RESP{11, 15, 43, 45, 47, 49, 63, 65, 67, 53, 27};
const std::vector<int> MessageCode::IGNORE_WAIT_RESP{6, 8, 10, 30, 44, 46, 48, 50, 52};

bool MessageCode::contains(const std::vector<int>& list, int code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

bool MessageCode::isCloseCode(int code) {
    return code == S_DISCONNECT_BY_SERVER || (code >= 61 && code <= 79 && code % 2 != 0);
}

bool MessageCode::needsAck(int serverCode) {
    // 23 gives true, while 11 is on the list and 61 is a close code, so both give false.
    return !isCloseCode(serverCode) && !contains(IGNORE_SEND_RESP, serverCode);
}

bool MessageCode::waitsForAck(int clientCode) {
    return !contains(IGNORE_WAIT_RESP, clientCode);
}

}  // namespace billiard
