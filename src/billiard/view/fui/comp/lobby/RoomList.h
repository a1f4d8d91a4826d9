#pragma once

#include <array>
#include <memory>
#include <vector>

#include "billiard/model/data/client/RoomVo.h"
#include "billiard/view/fui/comp/lobby/LobbyServices.h"
#include "billiard/view/fui/comp/lobby/RoomItem.h"
#include "common/fui/comp/AbstractComponent.h"
#include "platform/display/NineSliceImage.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/TabBar.h"

namespace billiard {

// The lobby's rooms on three tabs (local, trick shot, online), as tiles of the catalogue's lists
// taken at construction: tile i of a tab shows room i of its list. Tiles beyond a short list stay
// hidden; rooms beyond the tile counts are not shown.
class RoomList : public common::AbstractComponent {
  public:
    static constexpr int ROOMS_TYPE_ROBOT = 0;
    static constexpr int ROOMS_TYPE_TRICK = 1;
    static constexpr int ROOMS_TYPE_ONLINE = 2;
    static constexpr int TAB_COUNT = 3;
    static constexpr int LOCAL_TILES = 6, TRICK_TILES = 6, ONLINE_TILES = 8;

    struct Rooms {
        std::vector<RoomVoPtr> robot;   // robotRoomList
        std::vector<RoomVoPtr> trick;   // trickRoomList
        std::vector<RoomVoPtr> online;  // onlineRoomList
    };

    explicit RoomList(Rooms rooms, LobbyServicesPtr services = LobbyServices::game());
    ~RoomList() override;

    // Selects a tab; an index past the last tab selects the last, a negative one the first.
    // The tab already selected is left alone.
    void showRoomsByType(int index);
    void updateMyPublishCount(int32_t count);
    // The shown tab's tiles read their counts again (a game just ended on that tab).
    void refreshShownTiles();

    int selectedIndex() const { return _current; }
    platform::TabBar* tabBar() const { return _tabBar.get(); }
    const std::vector<RoomItemPtr>& tiles(int tabIndex) const;
    platform::LayoutGroup* tabView(int tabIndex) const;
    platform::NineSliceImage* listBackground() const { return _listBg.get(); }
    platform::LayoutGroup* roomArea() const { return _roomArea.get(); }

  private:
    void buildTab(int tabIndex, int tileCount);
    void onTabChange();

    Rooms _rooms;
    LobbyServicesPtr _services;
    std::shared_ptr<platform::Sprite> _content;
    std::shared_ptr<platform::NineSliceImage> _listBg;
    std::shared_ptr<platform::LayoutGroup> _roomArea;
    std::shared_ptr<platform::TabBar> _tabBar;
    std::array<std::shared_ptr<platform::LayoutGroup>, TAB_COUNT> _views;
    std::array<std::vector<RoomItemPtr>, TAB_COUNT> _tiles;
    int _current = -1;
};

}  // namespace billiard
