#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "billiard/model/KeptSections.h"
#include "billiard/model/data/client/RoomVo.h"
#include "platform/mvc/Proxy.h"

namespace billiard {

// The room catalogue read from the configuration: online, local, trick-shot and other rooms with
// their bets, minimum coins, aim-line lengths and power and spin levels. The lobby's own parts
// (titles, tabs, the friend room, corrections at log-in) are not built yet; the computer's level
// tables go to the match flow's own reader.
class RoomsConfigProxy : public platform::mvc::Proxy {
  public:
    static constexpr const char* NAME = "RoomsConfigProxy";
    RoomsConfigProxy();
    ~RoomsConfigProxy() override;
    // The one registered (the last one made and still alive), or null.
    static RoomsConfigProxy* proxy();

    void initOnlineRooms(const std::vector<pugi::xml_node>& onlineRooms);
    // Once per run; also sets the initial currencies and the coin minimum (the bet of the first
    // local room) of the client settings, which the store defaults need.
    void initLocalRooms(const std::vector<pugi::xml_node>& localRooms);
    void initTrickShotRooms(const std::vector<pugi::xml_node>& trickShotRooms);
    void initOtherRooms(const std::vector<pugi::xml_node>& otherRooms);
    void setInitRoomType(int32_t type) { _initRoomType = type; }

    // The online or local room of that type (online first); none when no room has it.
    std::optional<RoomVo> getRoom(const std::string& roomType) const;
    // The computer's level configured for a local room; 0 when none is.
    int32_t robotLevel(const std::string& roomType) const;
    // -1 when no online or local room has it.
    int32_t getBetByRoomType(const std::string& roomType) const;
    const std::vector<RoomVo>& onlineRooms() const { return _online; }
    const std::vector<RoomVo>& localRooms() const { return _local; }
    const std::vector<RoomVo>& trickRooms() const { return _trick; }
    const std::vector<RoomVo>& otherRooms() const { return _other; }
    int32_t initRoomType() const { return _initRoomType; }
    int32_t mergeLimit() const { return _mergeLimit; }
    // "golden,silver,bronze" of the first-run aim tools.
    const std::string& initAimTools() const { return _initAimTools; }
    int32_t trickPerPage() const { return _trickPerPage; }
    int32_t trickMinBetween() const { return _trickMinBetween; }
    KeptSections& sections() { return _sections; }

  private:
    std::vector<RoomVo> readRooms(const std::vector<pugi::xml_node>& lists, const char* typeAttr,
                                  bool isLocal);
    std::vector<RoomVo> _online, _local, _trick, _other;
    std::map<std::string, int32_t> _robotLevels;
    bool _localRead = false;
    bool _trickRead = false;
    int32_t _initRoomType = 0;
    int32_t _mergeLimit = 0;
    std::string _initAimTools;
    int32_t _trickPerPage = 0;
    int32_t _trickMinBetween = 0;
    KeptSections _sections;
};

}  // namespace billiard
