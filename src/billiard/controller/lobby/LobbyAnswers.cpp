/*
 * Leaves the reading and writing of the room records to RegServerClass, and checks the form of
 * entry codes.
 */
#include "billiard/controller/lobby/LobbyAnswers.h"

#include <algorithm>

#include "billiard/model/data/server/RegServerClass.h"

namespace billiard {

std::shared_ptr<ServerEnterGameVo> LobbyAnswers::serverEnterGameVo(const RemoteValue& v) {
    return RegServerClass::read<ServerEnterGameVo>(v);
}

std::shared_ptr<TrickRoomInfoVo> LobbyAnswers::trickRoomInfoVo(const RemoteValue& v) {
    return RegServerClass::read<TrickRoomInfoVo>(v);
}

RemoteValue LobbyAnswers::toAmf(const ServerEnterGameVo& vo) {
    return RegServerClass::write(vo);
}

RemoteValue LobbyAnswers::toAmf(const TrickRoomInfoVo& vo) {
    return RegServerClass::write(vo);
}

// The code stays text, so leading zeros count: "012345" passes, while "12345" and "12a456" do not.
bool LobbyAnswers::isEntryCode(const std::string& code) {
    return code.size() == 6 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace billiard
