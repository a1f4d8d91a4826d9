/*
 * Declares a row that is built once and refilled through setData, with accessors that let its
 * owner place the view and read back what it shows. The row shares ownership of its entry, so a
 * later tap can still use it.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "billiard/model/data/client/RankItemVo.h"
#include "platform/display/DisplayContainer.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// One leaderboard row: place, picture over the default one, name and value; the player's own row
// in red. Sizes are design units.
class RankOneItem {
  public:
    static constexpr double WIDTH = 448, HEIGHT = 38, PICTURE = 32;
    using ShowImg = std::function<void(const std::string& userId, const std::string& imgUrl,
                                       platform::DisplayContainer& container)>;
    RankOneItem();

    void setData(int32_t rankType, const RankItemVoPtr& row, const std::string& ownUserId,
                 const ShowImg& showImg);
    // Null until setData has been given an entry, and afterwards the last one given, even while
    // the view is hidden.
    const RankItemVoPtr& data() const { return _row; }
    bool isOwn() const { return _own; }
    const std::shared_ptr<platform::LayoutGroup>& view() const { return _view; }
    platform::Label* placeLab() const { return _place.get(); }
    platform::Label* nameLab() const { return _name.get(); }
    platform::Label* valLab() const { return _val.get(); }
    platform::DisplayContainer* picCont() const { return _pic.get(); }

  private:
    static void style(platform::Label& label, const char* styleName);
    std::shared_ptr<platform::LayoutGroup> _view;
    std::shared_ptr<platform::Label> _place, _name, _val;
    // The holder carries the default image and the mask; the inner container holds only the user's
    // picture and is emptied on each refill.
    platform::DisplayContainerPtr _picHolder, _pic;
    RankItemVoPtr _row;
    bool _own = false;
};

}  // namespace billiard
