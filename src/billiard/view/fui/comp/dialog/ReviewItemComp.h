#pragma once

#include <memory>

#include "platform/display/DisplayContainer.h"
#include "platform/display/NineSliceImage.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// One row of the my-reviews list: title and date, then shots, result and watch count, and the
// shared tag at the bottom right. The whole row is the tap target. Sizes are design units.
class ReviewItemComp {
  public:
    static constexpr double WIDTH = 410, HEIGHT = 59;
    // The widest title that leaves the date its place.
    static constexpr double TITLE_MAX_WIDTH = 320;
    ReviewItemComp();

    void setIdx(int idx) { _idx = idx; }
    int idx() const { return _idx; }
    const std::shared_ptr<platform::LayoutGroup>& view() const { return _view; }
    platform::Label* titleLab() const { return _titleLab.get(); }
    platform::Label* dateLab() const { return _dateLab.get(); }
    platform::Label* shotsLab() const { return _shotsLab.get(); }
    platform::Label* winLab() const { return _winLab.get(); }
    platform::Label* watchedLab() const { return _watchedLab.get(); }
    platform::DisplayObject* sharedSpr() const { return _sharedSpr.get(); }
    platform::Label* sharedLab() const { return _sharedLab; }

  private:
    std::shared_ptr<platform::LayoutGroup> _view;
    std::shared_ptr<platform::NineSliceImage> _bg;
    std::shared_ptr<platform::Label> _titleLab, _dateLab, _shotsLab, _winLab, _watchedLab;
    platform::Label* _sharedLab = nullptr;
    platform::DisplayObjectPtr _sharedSpr;
    int _idx = 0;
};

}  // namespace billiard
