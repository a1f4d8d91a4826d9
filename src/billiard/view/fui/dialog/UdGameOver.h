#pragma once

#include <memory>

#include "billiard/view/fui/comp/dialog/StartGameComp.h"
#include "billiard/view/fui/dialog/UdAbstractGameOver.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"

namespace billiard {

// The 8-ball result view: both players with the winner marked, the three rows, the two
// experience lines and the opponent's speech bubble; a transparent cover and a spinner block
// the dialog while it waits.
class UdGameOver : public UdAbstractGameOver {
  public:
    // The players box is shown a little smaller to leave room for the three rows, and starts
    // below the frame's close button, which reaches into the top right corner.
    static constexpr float PLAYERS_TOP = 12, PLAYERS_SCALE = 0.88f, PLAYERS_HEIGHT = 228 * PLAYERS_SCALE,
                           ROWS_TOP = PLAYERS_TOP + PLAYERS_HEIGHT + 6;
    static constexpr float WIDTH = 500, HEIGHT = 415 + PLAYERS_TOP;

    UdGameOver();

    StartGameComp* startGameComp() const { return _startGameComp.get(); }
    platform::Label* expAddTaskTxt() const { return _expAddTaskTxt.get(); }
    platform::Label* expAddTxt() const { return _expAddTxt.get(); }
    platform::LayoutGroup* chatSp() const { return _chatSp.get(); }
    platform::Label* chatLable() const { return _chatLable.get(); }

  protected:
    // The three rows from `top` down; the cover and the spinner follow the dialog's height.
    void placeRows(float top, float dialogHeight);

    std::shared_ptr<platform::LayoutGroup> _root;
    std::shared_ptr<StartGameComp> _startGameComp;
    std::shared_ptr<platform::LayoutGroup> _expLines, _chatSp;
    std::shared_ptr<platform::Label> _expAddTaskTxt, _expAddTxt, _chatLable;
    std::shared_ptr<platform::Quad> _cover;
};

}  // namespace billiard
