#pragma once

#include <memory>

#include "billiard/view/fui/AbstractDialogUi.h"
#include "billiard/view/fui/comp/game/AngleView.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The spin dialog's view: a transparent 540 x 800 frame without a title row, holding the big spin
// selector in its middle and the close button 150 units above its bottom edge.
class UdCueAngle : public AbstractDialogUi {
  public:
    static constexpr double WIDTH = 540, HEIGHT = 800;
    static constexpr double CLOSE_WIDTH = 106, CLOSE_HEIGHT = 38, CLOSE_BOTTOM = 150;

    UdCueAngle();
    explicit UdCueAngle(AngleView::Env angleEnv);

    AngleView* angleVIew() const { return _angleView.get(); }
    platform::LayoutGroup* content() const { return _content.get(); }

  private:
    std::shared_ptr<platform::LayoutGroup> _content;
    std::shared_ptr<AngleView> _angleView;
};

}  // namespace billiard
