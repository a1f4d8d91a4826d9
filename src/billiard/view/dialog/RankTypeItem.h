#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/NineSliceImage.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// One row of the leaderboard overview: the board's name and all-time place, and for the boards
// kept by period a second line with the month and week places. Sizes are design units.
class RankTypeItem {
  public:
    static constexpr double WIDTH = 448, HEIGHT = 60;
    explicit RankTypeItem(int32_t rankType);

    int32_t rankType() const { return _rankType; }
    const std::shared_ptr<platform::LayoutGroup>& view() const { return _view; }
    platform::Label* nameLab() const { return _name.get(); }
    platform::Label* allLab() const { return _all.get(); }
    platform::Label* monthLab() const { return _month.get(); }
    platform::Label* weekLab() const { return _week.get(); }
    // Places from 1; 0 or less shows as not ranked.
    void setPlaces(int32_t all, int32_t month, int32_t week);
    // Before the places arrive.
    void clearPlaces();
    static std::string placeText(int32_t place);

  private:
    int32_t _rankType;
    std::shared_ptr<platform::LayoutGroup> _view;
    std::shared_ptr<platform::NineSliceImage> _bg;
    std::shared_ptr<platform::Label> _name, _all, _month, _week;
};

}  // namespace billiard
