#pragma once

#include <array>
#include <memory>

#include "billiard/view/fui/TextBgCont.h"
#include "billiard/view/fui/dialog/UdGameOver.h"

namespace billiard {

// The multiple-mode result view: the 8-ball result view made taller, with the bet and the three
// parts of the final multiplier with their total between the players and the buttons.
class UdMultipleGameOver : public UdGameOver {
  public:
    static constexpr float HEIGHT = 570 + PLAYERS_TOP, BOX_TOP = PLAYERS_TOP + PLAYERS_HEIGHT + 4,
                           BOX_WIDTH = 440, BOX_HEIGHT = 148, ROW_HEIGHT = 27;
    enum Row { BET, COMBO, ONE_SHOT, FOUL, TOTAL, ROWS };

    UdMultipleGameOver();

    platform::Label* caption(Row r) const { return _captions[r].get(); }
    // The value of a row (the bet row's value is betVal's label).
    platform::Label* value(Row r) const { return r == BET ? _betVal->label() : _values[r].get(); }
    UserValComp* betVal() const { return _betVal.get(); }

  private:
    std::unique_ptr<TextBgCont> _box;
    std::array<std::shared_ptr<platform::Label>, ROWS> _captions, _values;
    std::shared_ptr<UserValComp> _betVal;
};

}  // namespace billiard
