/*
 * Builds the tabbed room list and keeps one tab's view visible at a time. The constructor creates
 * the tiles for the three tabs, selects the online tab and only then gives the tiles their rooms.
 * Tab changes, whether by the player or through showRoomsByType, end in onTabChange, which swaps
 * the visible view, records it in _current and refreshes its tiles. The ROOMS_TYPE constants index
 * the tab bar, _views and _tiles alike.
 */
#include "billiard/view/fui/comp/lobby/RoomList.h"

#include <algorithm>

#include "billiard/configs/S.h"
#include "billiard/view/fui/BaseThemes.h"
#include "common/fui/utils/FUIUtils.h"
#include "common/utils/ScreenUtils.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/TiledColumnsLayout.h"

namespace billiard {

using common::FUIUtils;

namespace {
// Design sizes: pads show two columns of wide tiles, phones two columns of tall ones.
struct Metrics {
    // Sizes are in design units; the constructor multiplies each by factor() before use.
    float width, tabWidth, tabHeight, areaHeight, gapX, gapY, padding;
};
constexpr Metrics PAD{960, 600, 50, 440, 16, 8, 12};
constexpr Metrics PHONE{528, 528, 46, 612, 12, 8, 6};
constexpr platform::Rect2D LIST_GRID{28, 25, 97, 379};
}  // namespace

RoomList::RoomList(Rooms rooms, LobbyServicesPtr services)
    : _rooms(std::move(rooms)), _services(std::move(services)) {
    if (!_services) _services = std::make_shared<LobbyServices>();
    const Metrics& m = common::ScreenUtils::isPad() ? PAD : PHONE;
    const float f = static_cast<float>(FUIUtils::factor());
    setName("RoomList");

    _listBg = BaseThemes::nineSlice("bgRoomList", LIST_GRID, f);
    _roomArea = FUIUtils::genAnchorLayoutGroup();
    _roomArea->setName("grpRoomArea");
    _roomArea->setSize(m.width * f, m.areaHeight * f);
    _listBg->setSize(m.width * f, m.areaHeight * f);

    _tabBar = std::make_shared<platform::TabBar>();
    _tabBar->setName("tabRooms");
    // Labels follow the tab indices: local 0, trick 1, online 2. That is why roomTab3 stands
    // second.
    _tabBar->setLabels({S::roomTab1(), S::roomTab3(), S::roomTab2()});
    _tabBar->setSize(m.tabWidth * f, m.tabHeight * f);
    _tabBar->addEventListener(platform::UIControl::CHANGE,
                              [this](platform::DisplayEvent&) { onTabChange(); });
    // The list and the room area start one pixel above the tabs' lower edge, so the selected
    // tab joins the list.
    const float top = m.tabHeight * f - 1;
    _listBg->setY(top);
    _roomArea->setY(top);
    // A plain holder: a tab change relays the tabs and the room area out, never the lobby
    // around the list, whose size stays the same.
    _content = std::make_shared<platform::Sprite>();
    _content->addChild(_listBg);
    _content->addChild(_tabBar);
    _content->addChild(_roomArea);
    addChild(_content);

    // All three tabs must be built before the loop below, which reads every entry of _views. The
    // order of these calls does not matter, as each fills its own index.
    buildTab(ROOMS_TYPE_ROBOT, LOCAL_TILES);
    buildTab(ROOMS_TYPE_ONLINE, ONLINE_TILES);
    buildTab(ROOMS_TYPE_TRICK, TRICK_TILES);
    for (auto& v : _views) {
        // The cast needs no check because buildTab has just set this layout type.
        auto* layout = dynamic_cast<platform::TiledColumnsLayout*>(v->layout().get());
        layout->horizontalGap = m.gapX * f;
        layout->verticalGap = m.gapY * f;
        layout->padding = m.padding * f;
    }

    // The tiles have no rooms yet, which is harmless: updateRoomShow changes nothing on the online
    // tab.
    showRoomsByType(ROOMS_TYPE_ONLINE);

    // Tile and room are matched by index. An online list of 5 rooms fills tiles 0 to 4 and hides 5
    // to 7, and a null entry hides only its own tile without shifting the rest. The room must be
    // set before show, as the show methods return early without one.
    auto bind = [](std::vector<RoomItemPtr>& tiles, const std::vector<RoomVoPtr>& list, auto show) {
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (i >= list.size() || !list[i]) {
                tiles[i]->setVisible(false);
                continue;
            }
            tiles[i]->setRoomVo(list[i]);
            show(*tiles[i]);
        }
    };
    bind(_tiles[ROOMS_TYPE_ROBOT], _rooms.robot, [](RoomItem& t) { t.showLocalRoom(); });
    bind(_tiles[ROOMS_TYPE_TRICK], _rooms.trick, [](RoomItem& t) { t.showTrickshotRoom(); });
    bind(_tiles[ROOMS_TYPE_ONLINE], _rooms.online, [](RoomItem& t) { t.showOnlineRoom(); });
}

RoomList::~RoomList() = default;

// Two columns come from halving the count: 6 tiles give 3 rows and 8 give 4. An odd count would
// round down, so tile counts should stay even. The view starts hidden until onTabChange shows it.
void RoomList::buildTab(int tabIndex, int tileCount) {
    auto view = std::make_shared<platform::LayoutGroup>();
    view->setName("grpTab" + std::to_string(tabIndex));
    auto layout = std::make_shared<platform::TiledColumnsLayout>();
    layout->requestedRowCount = tileCount / 2;
    view->setLayout(layout);
    view->setLayoutData(FUIUtils::genAnchorLayoutCenterData(0, 0));
    view->setVisible(false);
    auto& tiles = _tiles[static_cast<size_t>(tabIndex)];
    for (int i = 0; i < tileCount; ++i) {
        auto tile = std::make_shared<RoomItem>(_services);
        tile->setBet(std::to_string(i));
        view->addChild(tile);
        tiles.push_back(tile);
    }
    _roomArea->addChild(view);
    _views[static_cast<size_t>(tabIndex)] = view;
}

// Returns a reference, so an index out of range needs an empty list that outlives the call; hence
// the static.
const std::vector<RoomItemPtr>& RoomList::tiles(int tabIndex) const {
    static const std::vector<RoomItemPtr> none;
    return tabIndex >= 0 && tabIndex < TAB_COUNT ? _tiles[static_cast<size_t>(tabIndex)] : none;
}

platform::LayoutGroup* RoomList::tabView(int tabIndex) const {
    return tabIndex >= 0 && tabIndex < TAB_COUNT ? _views[static_cast<size_t>(tabIndex)].get() : nullptr;
}

// Index 7 becomes 2 and -1 becomes 0. When the bar has to move, the views follow through its
// CHANGE event, so the listener must be attached before the first call.
void RoomList::showRoomsByType(int index) {
    index = std::clamp(index, 0, TAB_COUNT - 1);
    if (index == _current) return;
    if (_tabBar->selectedIndex() == index) {
        onTabChange();  // the bar already shows it (its first selection): only the views follow
    } else {
        _tabBar->setSelectedIndex(index);
    }
}

// At the first selection _current is -1, so tabView gives null and there is nothing to hide. The
// check against _current makes repeated events harmless.
void RoomList::onTabChange() {
    int index = _tabBar->selectedIndex();
    if (index < 0 || index >= TAB_COUNT || index == _current) return;
    if (auto* old = tabView(_current)) old->setVisible(false);
    _current = index;
    _views[static_cast<size_t>(index)]->setVisible(true);
    for (auto& t : _tiles[static_cast<size_t>(index)]) t->updateRoomShow(index);
}

// Needed because onTabChange returns early for the tab already shown. In effect only the local
// tab's texts change.
void RoomList::refreshShownTiles() {
    if (_current < 0 || _current >= TAB_COUNT) return;
    for (auto& t : _tiles[static_cast<size_t>(_current)]) t->updateRoomShow(_current);
}

// Goes to the trick tiles even while their tab is hidden, so the number is already right when the
// tab is opened.
void RoomList::updateMyPublishCount(int32_t count) {
    for (auto& t : _tiles[ROOMS_TYPE_TRICK]) t->updateMyPublishTrickCount(count);
}

}  // namespace billiard
