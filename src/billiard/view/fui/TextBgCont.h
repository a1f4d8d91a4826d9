#pragma once

#include <nlohmann/json.hpp>

#include "platform/ui/LayoutGroup.h"

namespace billiard {

// A panel on the theme's text-field background: the outer group takes the placement, the inner
// anchor group of the same size takes the content. Sizes are design units.
class TextBgCont {
  public:
    TextBgCont(double width, double height, nlohmann::json* props = nullptr);
    void addView(platform::DisplayObjectPtr child);
    const std::shared_ptr<platform::LayoutGroup>& view() const { return _view; }
    const std::shared_ptr<platform::LayoutGroup>& cont() const { return _cont; }

  private:
    std::shared_ptr<platform::LayoutGroup> _view, _cont;
};

}  // namespace billiard
