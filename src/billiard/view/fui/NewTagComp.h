#pragma once

#include <nlohmann/json.hpp>

#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The badge "imgNewTag0000" with a label centred on it.
class NewTagComp : public platform::LayoutGroup {
  public:
    explicit NewTagComp(nlohmann::json* props = nullptr, double scaleX = 0.9, double scaleY = 0.8,
                        const std::string& labelStyle = "LABEL_CENTER_TINY");
    platform::Label* lab() const { return _lab.get(); }

  protected:
    std::shared_ptr<platform::Label> _lab;
};

// The level badge: the same picture at 0.98 x 0.77 with a tiny centred label.
class UserLvlComp : public platform::LayoutGroup {
  public:
    explicit UserLvlComp(nlohmann::json* props = nullptr);
    platform::Label* lvlLab() const { return _lab.get(); }

  private:
    std::shared_ptr<platform::Label> _lab;
};

}  // namespace billiard
