#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "billiard/model/data/server/RegServerClass.h"
#include "billiard/model/data/server/ServerEnterGameVo.h"
#include "billiard/model/data/server/TrickServerInfoVo.h"
#include "billiard/model/data/server/UserInfoVo.h"
#include "platform/amf/AmfValue.h"
#include "server/lobby/Account.h"
#include "server/lobby/RoomDesk.h"
#include "server/lobby/TrickStore.h"

namespace server {

// The lobby's rows as the game's own wire records: the server builds the very records the client
// reads, through the client's aliases.
class LobbyRecords {
  public:
    static std::shared_ptr<billiard::UserInfoVo> userInfo(const Account& a, int64_t nowMs);
    static std::shared_ptr<billiard::ServerEnterGameVo> enterGame(const RoomTicket& t);
    static billiard::TrickServerInfoVo trickInfo(const TrickRow& t);

    template <class T>
    static platform::AmfValue write(const T& record) {
        return billiard::RegServerClass::write(record);
    }
    template <class T>
    static platform::AmfValue write(const std::shared_ptr<T>& record) {
        return record ? billiard::RegServerClass::write(*record) : platform::AmfValue();
    }
    // A list as answers carry it: the framework's array collection.
    static platform::AmfValue list(std::vector<platform::AmfValue> items);
    static platform::AmfValue texts(const std::vector<std::string>& items);
    static platform::AmfValue bytes(const std::vector<uint8_t>& b);
    // The trick lists' column form: 14 parallel columns, a gone trick with no user name.
    static platform::AmfValue trickColumns(const std::vector<TrickRow>& rows);
    // One trick's 14 values in column order.
    static platform::AmfValue trickRow(const TrickRow& row);
};

}  // namespace server
