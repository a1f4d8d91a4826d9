#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "billiard/model/data/client/RoomVo.h"
#include "billiard/view/fui/comp/lobby/LobbyServices.h"
#include "common/fui/utils/UiKitComps.h"
#include "platform/ui/LayoutGroup.h"

namespace platform {
class TouchEvent;
}

namespace billiard {

// One room tile of the lobby, built on the layout "onlineRoomItem": composes the room's texts
// once, refreshes a local room's counts when its tab is selected, and reports a tap with the
// tile's room. It decides nothing about entering.
class RoomItem : public platform::LayoutGroup {
  public:
    static constexpr const char* LAYOUT = "onlineRoomItem";
    static constexpr int32_t MAX_COUNT_SHOWN = 9999;

    explicit RoomItem(LobbyServicesPtr services = LobbyServices::game());
    ~RoomItem() override;

    // Writes the value into "labBet1" (the list puts the tile's index there).
    void setBet(const std::string& value);
    void setRoomVo(RoomVoPtr room) { _room = std::move(room); }
    const RoomVoPtr& roomVo() const { return _room; }

    void showLocalRoom();
    void showTrickshotRoom();
    void showOnlineRoom();
    // Refresh when the tile's tab is selected: only the local tab's tiles change.
    void updateRoomShow(int tabIndex);
    // The own-tricks tile shows the number of published and pre-published tricks.
    void updateMyPublishTrickCount(int32_t count);

    // What a tap does: the tile's room goes to the lobby.
    void tap();

    // The layout tree, null when the layout could not be built.
    const platform::DisplayContainerPtr& sprite() const { return _sprite; }
    const std::shared_ptr<common::UiKitComps>& comps() const { return _comps; }

    // A count as a tile shows it: above 9999 it reads 9999.
    static std::string countText(int32_t count);
    // The room type's game type (digits 1-2) and kind (digits 3-4) are these.
    static bool isKind(const std::string& roomType, const char* gameType, const char* kind);

  private:
    void onSpriteTouch(platform::TouchEvent& e);
    void setText(const std::string& name, const std::string& text);
    void show(std::initializer_list<const char*> names);

    LobbyServicesPtr _services;
    RoomVoPtr _room;
    platform::DisplayContainerPtr _sprite;
    std::shared_ptr<common::UiKitComps> _comps;
};

using RoomItemPtr = std::shared_ptr<RoomItem>;

}  // namespace billiard
