#pragma once

#include <memory>
#include <string>
#include <vector>

#include "billiard/model/data/server/CueShopItemVo.h"
#include "platform/display/DisplayObject.h"

namespace billiard {

// What the shop's cue tab needs of the cue rows: the rows are the cue inventory's component.
class ShopCueRows {
  public:
    virtual ~ShopCueRows() = default;
    virtual platform::DisplayObjectPtr view() = 0;
    // The cues of a freshly loaded shop; shows their first page.
    virtual void setCues(const std::vector<std::shared_ptr<CueShopItemVo>>& cues) = 0;
    virtual void cueBought(const std::string& cueId) = 0;
    virtual void cueFixed(const std::string& cueId) = 0;
};

}  // namespace billiard
