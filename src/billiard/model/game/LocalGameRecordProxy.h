/*
 * Keeps local win and loss counts behind a proxy reached through a static pointer, which the
 * constructor sets.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/mvc/Proxy.h"

namespace billiard {

// The player's win and loss counts per local room, kept in the common store.
class LocalGameRecordProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "LocalGameRecordProxy";
    static constexpr const char* KEY = "_CN_LOCAL_ROOM_RECORDS";
    struct Record {
        int win = 0;
        int lost = 0;
    };

    LocalGameRecordProxy();
    ~LocalGameRecordProxy() override;
    static LocalGameRecordProxy* proxy() { return _proxy; }

    Record getLocalRoomRecrod(const std::string& roomType) const;
    void setLocalGameRecord(const std::string& roomType, bool isWin);
    int getLocalPlayCount();
    // Asking changes the answer: getLocalPlayCount stores 0 when it finds no count, so a second
    // call gives false. Ask once and keep the result.
    bool isFirstPlay() { return getLocalPlayCount() == -1; }
    void setLocalRoomRecord(const nlohmann::json& value);

  private:
    nlohmann::json read() const;
    static LocalGameRecordProxy* _proxy;
};

}  // namespace billiard
