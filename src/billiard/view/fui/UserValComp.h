#pragma once

#include <nlohmann/json.hpp>

#include "platform/display/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// An icon with a whole number (thousands separated), optionally on a text background.
class UserValComp : public platform::LayoutGroup {
  public:
    static constexpr int DIAMOND = 0, COIN = 1, HEART = 2, G_AIM = 3, S_AIM = 4, B_AIM = 5;
    static const char* iconOf(int type);
    static const char* styleOf(int type);
    UserValComp(int type, bool withBg = false, double bgWidth = 0, double bgHeight = 32,
                nlohmann::json* props = nullptr);
    void setVal(int32_t v);
    platform::Label* label() const { return _label.get(); }
    platform::Image* icon() const { return _icon.get(); }

  private:
    std::shared_ptr<platform::Label> _label;
    std::shared_ptr<platform::Image> _icon;
};

// A label on the theme's text background, optionally clipped to it.
class WithBgLabel {
  public:
    WithBgLabel(const std::string& style, double bgWidth, double bgHeight = 32,
                nlohmann::json* props = nullptr, double sideMargin = 16, double topMargin = 6,
                bool clipped = true);
    const std::shared_ptr<platform::LayoutGroup>& view() const { return _view; }
    platform::Label* label() const { return _label.get(); }

  private:
    std::shared_ptr<platform::LayoutGroup> _view;
    std::shared_ptr<platform::Label> _label;
};

}  // namespace billiard
