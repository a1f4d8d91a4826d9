/*
 * Pairs a display event name with one optional value of any type. Listeners are found by comparing
 * the name's text, and they must cast the Event they receive to DisplayEvent before they can read
 * the value.
 */
#pragma once

#include <any>
#include <string>
#include <utility>

#include "common/event/Event.h"

namespace common {

// An event that carries one parameter value, with the display event names of the shared code.
class DisplayEvent : public Event {
  public:
    static constexpr const char* SHOW_GLOBE_WINDOW = "showGlobeWindow";
    static constexpr const char* REMOVE_DISPLAY_BASE = "removeDisplayBase";
    static constexpr const char* ADD_TO_CONTAINER = "addToContainer";
    static constexpr const char* TILE_ITEM_SELECTED = "tileItemSelected";
    static constexpr const char* TILE_ITEM_UNSELECTED = "tileItemUnselected";
    static constexpr const char* TILE_SELECT_CHANGE = "tileSelectChange";
    static constexpr const char* CHANGE_PAGE = "changePage";
    static constexpr const char* CHANGE_PAGE_DATA = "changePageData";
    static constexpr const char* LOAD_CHILD_OBJ_COMPLETE = "loadChildObjComplete";
    // The text has no "Item" in it, unlike the constant's name, so a literal must be copied from
    // here.
    static constexpr const char* LOAD_CHILD_ONE_ITEM_OBJ_COMPLETE = "loadChildOneObjComplete";
    static constexpr const char* RE_INIT_SCROLL_BAR = "reInitScrollBar";
    static constexpr const char* ITEM_RETURN_DEPOT = "itemReturnDepot";

    // Without params the value is an empty any, on which any_cast by reference throws; has_value
    // tells the two cases apart.
    explicit DisplayEvent(std::string type, std::any params = {})
        : Event(std::move(type)), _params(std::move(params)) {}
    const std::any& params() const { return _params; }

  private:
    std::any _params;
};

}  // namespace common
