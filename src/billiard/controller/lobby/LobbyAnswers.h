#pragma once

#include <memory>
#include <string>

#include "billiard/amf/RemoteValue.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/TrickRoomInfoVo.h"

namespace billiard {

// The lobby server's records that the room commands and the log-in read, taken strictly by class
// alias: any other value (null, a number, an untyped or other object) is no record.
class LobbyAnswers {
  public:
    static std::shared_ptr<ServerEnterGameVo> serverEnterGameVo(const RemoteValue& v);
    static std::shared_ptr<TrickRoomInfoVo> trickRoomInfoVo(const RemoteValue& v);
    // A typed room answer of those fields (tests and the loopback servers).
    static RemoteValue toAmf(const ServerEnterGameVo& vo);
    static RemoteValue toAmf(const TrickRoomInfoVo& vo);
    // Exactly six decimal digits: an entry code as the lobby server hands them out.
    static bool isEntryCode(const std::string& code);
};

}  // namespace billiard
