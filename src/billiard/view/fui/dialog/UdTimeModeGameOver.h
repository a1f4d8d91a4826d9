#pragma once

#include <array>
#include <memory>

#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/dialog/UdAbstractGameOver.h"

namespace billiard {

// The time mode's result view: six figures of the game in three rows of two, the best score and
// time, the new-best mark and the common rows of the result dialogs.
class UdTimeModeGameOver : public UdAbstractGameOver {
  public:
    static constexpr float WIDTH = 480, HEIGHT = 470;
    // The six figures, in their order on screen.
    enum Cell { SCORE, PLAY_TIME, SHOTS, IN_POCKET, ACCURACY, MAX_COMBO, CELLS };

    UdTimeModeGameOver();

    platform::Label* info(Cell c) const { return _infos[c].get(); }
    platform::Label* val(Cell c) const { return _vals[c].get(); }
    platform::Label* hsInfoTxt() const { return _hsInfoTxt.get(); }
    platform::Label* hsValTxt() const { return _hsValTxt.get(); }
    platform::Label* htInfoTxt() const { return _htInfoTxt.get(); }
    platform::Label* htValTxt() const { return _htValTxt.get(); }
    platform::Label* nsInfoTxt() const { return _nsInfoTxt.get(); }

  private:
    std::shared_ptr<platform::LayoutGroup> _content;
    std::unique_ptr<TextBgCont> _figures, _best;
    std::array<std::shared_ptr<platform::Label>, CELLS> _infos, _vals;
    std::shared_ptr<platform::Label> _hsInfoTxt, _hsValTxt, _htInfoTxt, _htValTxt, _nsInfoTxt;
};

}  // namespace billiard
