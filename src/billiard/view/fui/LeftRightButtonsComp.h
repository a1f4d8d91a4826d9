#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "billiard/view/fui/ArrowButton.h"
#include "common/utils/TimerUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutGroup.h"

namespace billiard {

// Two arrows (side by side, or one above the other when turned) that step a value or walk a
// list of values, with hold-to-repeat. Events: "change" (direction, or none after setValIdx),
// "changing" during a hold, "changingEnd" (direction after a press, none at a hold's end).
class LeftRightButtonsComp : public platform::LayoutGroup {
  public:
    static constexpr const char* LEFT = "left";
    static constexpr const char* RIGHT = "right";
    static constexpr const char* UP = "up";
    static constexpr const char* DOWN = "down";
    explicit LeftRightButtonsComp(nlohmann::json* props = nullptr, double gap = 5, double arrowScale = 1,
                                  bool turned = false, bool withLabel = false,
                                  const std::string& labelStyle = "LABEL_REGULAR_CENTER");
    ~LeftRightButtonsComp() override;

    void setConfig(bool change = false, bool hold = false) {
        _change = change;
        _hold = hold;
    }
    void setValArray(std::vector<double> list);
    void setValIdx(int idx);
    void setTimerStepVal(int ms) { _timerStepVal = ms; }
    void setVal(double v) { _xVal = v; }
    double xStep = 1;
    double xVal() const { return _xVal; }
    const std::string& currBt() const { return _currBt; }
    int timerStepVal() const { return _timerStepVal; }
    ArrowButton* left() const { return _first.get(); }
    ArrowButton* right() const { return _second.get(); }
    ArrowButton* up() const { return _first.get(); }
    ArrowButton* down() const { return _second.get(); }
    platform::Label* label() const { return _label.get(); }

    // What a press, a hold's start and a hold's end do (touch handling calls these).
    void press(const std::string& direction);
    void holdBegan(const std::string& direction);
    void holdEnded();

  protected:
    LeftRightButtonsComp(nlohmann::json* props, bool cross);
    virtual void step();
    void listen(ArrowButton* b);
    void announce(const char* type, std::optional<std::string> direction);
    void showVal();
    bool _change = false, _hold = false, _changing = false;
    int _timerStepVal = 200;
    double _xVal = 0;
    std::optional<std::vector<double>> _list;
    int _idx = 0;
    std::string _currBt;
    std::shared_ptr<ArrowButton> _first, _second;
    std::shared_ptr<platform::Label> _label;
    common::TimerUtils::Handle _repeat;
};

// Four arrows in a cross stepping an x and a y value, with axis swap and reversal.
class AcrossComp : public LeftRightButtonsComp {
  public:
    explicit AcrossComp(nlohmann::json* props = nullptr);
    void setSwapXY(bool v) { _swap = v; }
    void setRevX(bool v) { _revX = v; }
    void setRevY(bool v) { _revY = v; }
    void setVals(double x, double y) {
        _xVal = x;
        _yVal = y;
    }
    double yVal() const { return _yVal; }
    double yStep = 0;
    ArrowButton* arrow(const std::string& d) const;

  protected:
    void step() override;

  private:
    bool _swap = false, _revX = false, _revY = false;
    double _yVal = 0;
    std::shared_ptr<ArrowButton> _up, _down, _left, _right;
};

}  // namespace billiard
