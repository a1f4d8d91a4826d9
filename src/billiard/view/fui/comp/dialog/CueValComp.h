#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// A cue rating: a title 54 wide, then ten pips at 0.6 of the screen scale; a rating v fills the
// first v pips (above 10 counts as 10, below 0 as 0).
class CueValComp : public platform::LayoutGroup {
  public:
    static constexpr int PIPS = 10;
    static constexpr double TITLE_WIDTH = 54;
    static constexpr double PIP_SCALE = 0.6;
    static constexpr const char* EMPTY_PIP = "imgCueValEmpty0000";
    static constexpr const char* FULL_PIP = "imgCueValHave0000";

    explicit CueValComp(const std::string& title);
    void setVal(int v);
    int val() const { return _val; }
    platform::Label* titleLabel() const { return _title.get(); }
    // The upper (filled) image of pip i.
    platform::Image* fullPip(int i) const { return _full[static_cast<size_t>(i)].get(); }

  private:
    std::shared_ptr<platform::Label> _title;
    std::vector<std::shared_ptr<platform::Image>> _full;
    int _val = 0;
};

}  // namespace billiard
