#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Image.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// The time-mode scene's top bar: across the screen, the multiplier, the score, the combo count
// and the time left, each in its own text box with a caption and a value.
class TimeModeTopComp : public platform::LayoutGroup {
  public:
    static constexpr float BAR_HEIGHT = 40;
    static constexpr float BOX_HEIGHT = 30;

    TimeModeTopComp();

    // The gap between the four boxes, in design units.
    void setGap(double value);

    platform::Label* mInfoTxt() const { return _mInfo.get(); }
    platform::Label* mValTxt() const { return _mVal.get(); }
    platform::Label* sInfoTxt() const { return _sInfo.get(); }
    platform::Label* sValTxt() const { return _sVal.get(); }
    platform::Label* cInfoTxt() const { return _cInfo.get(); }
    platform::Label* cValTxt() const { return _cVal.get(); }
    platform::Label* tInfoTxt() const { return _tInfo.get(); }
    platform::Label* tValTxt() const { return _tVal.get(); }
    platform::Image* background() const { return _bg.get(); }
    platform::LayoutGroup* boxes() const { return _boxes.get(); }

    // The value texts as the bar shows them: a multiplier keeps one decimal when whole (3 is
    // "3.0", 2.5 is "2.5"); the time is minutes and two-digit seconds (75 is "1:15").
    static std::string multipleText(double value);
    static std::string timeText(int seconds);
    // A caption as the bar shows it before its value: the name, a colon and a blank.
    static std::string captionText(const std::string& name);
    // Writes a caption and draws it smaller when it is wider than its box leaves it.
    void setCaption(platform::Label* caption, const std::string& text);

  private:
    // What a caption keeps clear of its box's left edge, in design units.
    static constexpr double CAPTION_MARGIN = 6;
    void addBox(double width, std::shared_ptr<platform::Label>& info, double infoRight,
                std::shared_ptr<platform::Label>& val, double valLeft);

    std::shared_ptr<platform::Image> _bg;
    std::shared_ptr<platform::LayoutGroup> _boxes;
    std::shared_ptr<platform::HorizontalLayout> _boxLayout;
    std::shared_ptr<platform::Label> _mInfo, _mVal, _sInfo, _sVal, _cInfo, _cVal, _tInfo, _tVal;
    // Each caption's room left of its anchor, in stage pixels.
    std::vector<std::pair<platform::Label*, float>> _captionRoom;
};

}  // namespace billiard
