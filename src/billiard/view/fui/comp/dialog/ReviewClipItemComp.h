#pragma once

#include <memory>

#include "platform/ui/Check.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

class TextBgCont;

// One row of the clips dialog: a radio button, labelled with the row's text, on a text-field
// background. Sizes are design units.
class ReviewClipItemComp {
  public:
    static constexpr double WIDTH = 460, HEIGHT = 40;
    ReviewClipItemComp();
    ~ReviewClipItemComp();

    const std::shared_ptr<platform::LayoutGroup>& view() const;
    platform::Radio* item() const { return _item.get(); }

  private:
    std::unique_ptr<TextBgCont> _bg;
    std::shared_ptr<platform::Radio> _item;
};

}  // namespace billiard
