#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/display/Quad.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// A small tag marking a trick finished (green) or not (red) under a centred label whose text the
// user of the tag sets.
class TrickFinishTagComp : public platform::LayoutGroup {
  public:
    static constexpr double WIDTH = 71, HEIGHT = 20;
    static constexpr uint32_t COLOR_UNFINISHED = 0xFF0000, COLOR_FINISHED = 0x009900;

    explicit TrickFinishTagComp(nlohmann::json* layout = nullptr);
    void setIsFinish(bool finished);
    bool isFinish() const { return _finished; }
    platform::Label* lab() const { return _lab.get(); }
    platform::Quad* finishedBg() const { return _green.get(); }
    platform::Quad* unfinishedBg() const { return _red.get(); }

  private:
    std::shared_ptr<platform::Quad> _red, _green;
    std::shared_ptr<platform::Label> _lab;
    bool _finished = false;
};

}  // namespace billiard
