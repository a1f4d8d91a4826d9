#pragma once

#include <memory>

#include "billiard/view/dialog/TopTipsVo.h"
#include "platform/display/NineSliceImage.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Label.h"

namespace billiard {

// The strip that slides down from the top centre (1 s), stays (4 s) and slides back (0.8 s).
// No queue: a new text replaces the shown one; during the stay or the slide-out it also slides
// the strip back in for a full stay.
class TopTips : public platform::DisplayContainer {
  public:
    TopTips();
    ~TopTips() override;
    void showToptips(const TopTipsVo& record);
    bool contentAttached() const { return _content->parent() == this; }
    bool showing() const { return _showTween != nullptr; }
    bool hiding() const { return _hideTween != nullptr; }
    float noticeHeight() const { return _h; }
    float noticeWidth() const { return _w; }
    platform::Label* label() const { return _label.get(); }

  private:
    void startShow();
    void startHide();
    float _w, _h;
    platform::DisplayContainerPtr _content;
    std::shared_ptr<platform::Label> _label;
    platform::TweenPtr _showTween, _hideTween;
};

}  // namespace billiard
